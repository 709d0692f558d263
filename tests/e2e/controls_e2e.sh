#!/bin/sh
# The host's controls of the built zunda, live in a terminal of 26 rows (tmux) as a user would
# use them, and on the desktop's media controls under a session bus of its own
# (dbus-run-session), driven by playerctl and busctl: the status row and the terminal's title
# say what plays; Space pauses (the screen stands still) and plays on; a mute and a solo show;
# MPRIS tells the status, the song's metadata and its position, pauses, seeks, goes to the next
# song and quits through the player's shutdown, and signals only what changed. With a bus
# address that leads nowhere the player plays and says nothing of it.
#
#   controls_e2e.sh ZUNDA SONG.669      (exit 77: skipped)
if [ "${ZUNDA_E2E_OWN_BUS:-}" != 1 ]; then
  for tool in dbus-run-session playerctl busctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then echo "skipped: $tool is not installed"; exit 77; fi
  done
  ZUNDA_E2E_OWN_BUS=1 exec dbus-run-session -- sh "$0" "$@" 2>/dev/null
fi
. "$(dirname "$0")/tmux_pane.sh"
cp "$song" "$work/ONE.669"
cp "$song" "$work/TWO.669"
printf '%-36s' "The second song" | dd of="$work/TWO.669" bs=1 seek=2 conv=notrunc 2>/dev/null

# The status row is the last of the 26; the title is what the terminal was given.
status_row() { pane | sed -n 26p; }
status_shows() { status_row | grep -qF -- "$1"; }
wait_status() { poll status_shows "$1" || fail "the status row does not show \"$1\": $(status_row)"; }
title() { tmux_ display-message -p -t e2e '#{pane_title}'; }
mpris() { playerctl -p zunda "$@" 2>/dev/null; }
# wait_mpris TEXT COMMAND...: until playerctl COMMAND says TEXT.
mpris_says() { text=$1; shift; [ "$(mpris "$@")" = "$text" ]; }
wait_mpris() {
  text=$1; shift
  poll mpris_says "$text" "$@" || fail "playerctl $* says \"$(mpris "$@")\", not \"$text\""
}
# position_within LOW HIGH: playerctl's position in seconds (an integer part) lies within.
position_within() {
  whole=$(mpris position | cut -d. -f1)
  [ -n "$whole" ] && [ "$whole" -ge "$1" ] && [ "$whole" -le "$2" ]
}
player="ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=dummy '$zunda' --drive-c '$work'"

# Without a bus to be found: the player plays, and nothing is said of it.
# (The shell traps SIGINT, so that it goes on to report the exit status.)
tmux_ new-session -d -s e2e -x 80 -y 26 -c "$work" \
  "trap 'echo trapped' INT; DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus $player ONE.669 \
2>'$work/stderr.txt'; echo \"exit status \$?\"; sleep 60"
wait_status "Playing"
keys C-c
wait_for "exit status"
[ -s "$work/stderr.txt" ] && fail "without a bus: $(cat "$work/stderr.txt")"
tmux_ kill-session -t e2e

# What the player signals, to count at the end.
dbus-monitor --session "type='signal',member='PropertiesChanged'" >"$work/signals.txt" 2>&1 &
monitor=$!
tmux_ new-session -d -s e2e -x 80 -y 26 -c "$work" \
  "DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS' $player ONE.669 TWO.669; \
echo \"exit status \$?\"; sleep 60"
wait_status "Playing 0:0"
wait_status "1/2"
title | grep -q "^ZUNDA Norkel - Playing .* 1/2 .*ONE.669" || fail "the title is \"$(title)\""

# MPRIS: what plays.
wait_mpris Playing status
wait_mpris "file://$work/ONE.669" metadata xesam:url
length=$(mpris metadata mpris:length)
[ "${length:-0}" -gt 1000000 ] || fail "the song's length is \"$length\" microseconds"

# Space pauses: the machine stands, and so does the screen; then it plays on.
keys Space
wait_status "Paused"
wait_mpris Paused status
shown=$(pane)
at=$(mpris position)
sleep 0.5
[ "$(pane)" = "$shown" ] || fail "the screen changed while paused"
[ "$(mpris position)" = "$at" ] || fail "the position moved while paused"
keys Space
wait_status "Playing"
wait_change 8,25 "the song does not play on"

# Mute and solo.
keys 2
wait_status "muted 2"
keys s 3
wait_status "solo 3"
keys 0
poll sh -c "! tmux -u -L '$socket' capture-pane -p -t e2e | sed -n 26p | grep -q -e muted -e solo" ||
  fail "0 did not unmute: $(status_row)"

# MPRIS: pause and play, seek to a position and back by an offset, the next song.
mpris pause
wait_mpris Paused status
wait_status "Paused"
mpris play
wait_mpris Playing status
mpris position 20
poll position_within 20 23 || fail "position 20 gave $(mpris position)"
mpris position 8-
poll position_within 12 16 || fail "8 seconds back from 20 gave $(mpris position)"
mpris next
wait_mpris "The second song" metadata xesam:title
wait_status "2/2"

# Quit: the player's own shutdown.
busctl --user call org.mpris.MediaPlayer2.zunda /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2 \
  Quit || fail "Quit was refused"
wait_for "exit status"
pane | grep -qF "See ya!." || fail "no closing line"
pane | grep -qF "exit status 0" || fail "exit status is not 0"

# While no song plays (the intro, between the songs) the metadata changes once, not every period.
kill "$monitor"
no_track=$(grep -c "TrackList/NoTrack" "$work/signals.txt")
[ "$no_track" -le 3 ] || fail "$no_track signals of no song"
echo "passed"
exit 0
