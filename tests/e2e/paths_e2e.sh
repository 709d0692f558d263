#!/bin/sh
# Paths on the built zunda's command line, in tmux as a user would give them: two songs play
# with no key pressed (the second after the skip key n, each loaded through FILE; SINFO names
# it), and the player leaves through EXIT after the last with status 0; a folder is where the
# player starts (FILE lists it); a player that finds no card where ULTRASND says ends with
# status 1; a path it cannot play is refused in one line, status 1; a play list's bad entries
# get a line each before and after the full screen, the rest play, q leaves.
#
#   paths_e2e.sh ZUNDA SONG.669      (exit 77: skipped)
. "$(dirname "$0")/tmux_pane.sh"
mkdir -p "$work/one" "$work/two/deeper"
cp "$song" "$work/one/FIRST.669"
cp "$song" "$work/two/deeper/SECOND.669"
# The second song's first line of text (36 characters after the two-byte marker) tells it
# from the first on the main screen.
second_text="The second song"
printf '%-36s' "$second_text" |
  dd of="$work/two/deeper/SECOND.669" bs=1 seek=2 conv=notrunc 2>/dev/null

ultrasnd="ULTRASND=220,1,1,11,7"
start() {
  start_session "$work" \
    "$ultrasnd SDL_AUDIODRIVER=dummy '$zunda' --drive-c '$work' $*; echo \"exit status \$?\"; sleep 60"
}
# The song's name in SINFO (keys to run it), and back.
sinfo_shows() {
  name=$1; shift
  keys "$@"
  wait_for "$name"
  keys Escape
  wait_for "Nos:"
}

# Two songs: the first plays without a key, and without ULTRASND set (the card's own settings).
ultrasnd="env -u ULTRASND"
start one/FIRST.669 two/deeper/SECOND.669
ultrasnd="ULTRASND=220,1,1,11,7"
wait_for "Nos:"
wait_change 8,25 "the first song does not play"
sinfo_shows "FIRST.669" Right Enter
keys n                          # the next song, from the SINFO item of the menu bar
wait_for "$second_text"
sinfo_shows "SECOND.669" Enter  # the bar is where the user left it
keys n                          # after the last: EXIT
wait_for "exit status"
pane | grep -qF "See ya!." || fail "no closing line"
pane | grep -qF "exit status 0" || fail "exit status is not 0"
pane | grep -qF "IRQ : 11" || fail "not the card's own IRQ"

# A folder: the player starts in it.
start two/deeper
wait_for "Press any key to continue"
keys Enter
wait_for "SINFO"
keys Enter
wait_for "SECOND.669"
keys Escape Left Enter
wait_for "exit status 0"

# ULTRASND names a port where no card answers: the player's own lines, the host's, status 1.
ultrasnd="ULTRASND=240,1,1,11,7"
start two/deeper
wait_for "exit status"
pane | grep -qF "No Gravis Ultrasound Card found" || fail "not the player's own message"
pane | grep -qF "zunda: no card answers at port 240h" || fail "not the host's line"
pane | grep -qF "exit status 1" || fail "exit status is not 1 when no card answers"
ultrasnd="ULTRASND=220,1,1,11,7"

# Paths it cannot play stop it before it starts, when nothing is left to play.
printf 'not a module' >"$work/one/TEXT.669"
for bad in one/MISSING.669 one/TEXT.669; do
  start $bad
  wait_for "exit status 1"
  pane | grep -qF "Welcome" && fail "the player started for $bad"
  [ "$(pane | grep -c 'zunda: ')" -eq 1 ] || fail "not one line for $bad"
done

# A play list with a song that is no module and a URL in the middle, and a name with control
# bytes at the end: one line each before the full screen and again after it; the others play (n), q leaves through the player's shutdown,
# and the exit status says that songs were left out.
# A name that would retitle the terminal is shown escaped, and the title stays.
evil=$(printf 'one/x\033]2;pwned\007.669')
printf 'not a module' >"$work/$evil"
printf '#EXTM3U\none/FIRST.669\n#EXTINF:1,Bad\none/TEXT.669\nhttp://example.com/x.669\n%s\n%s\n' \
  two/deeper/SECOND.669 "$evil" >"$work/list.m3u"
start list.m3u
wait_for "Nos:"
wait_change 8,25 "the first song does not play"
keys n
wait_for "$second_text"
keys q
wait_for "exit status 1"
pane | grep -qF "See ya!." || fail "q did not leave through the player's shutdown"
after=$(pane | sed -n '/See ya!/,$p')
for refused in "list.m3u:4: one/TEXT.669 is not a 669 module" \
    "list.m3u:5: http://example.com/x.669 is a URL" \
    'list.m3u:7: one/x\x1b]2;pwned\x07.669 is not a 669 module'; do
  [ "$(pane | grep -cF "zunda: $refused")" -eq 2 ] || fail "not a line before and after: $refused"
  echo "$after" | grep -qF "$refused" || fail "not shown after the full screen: $refused"
done
[ "$(tmux_ display-message -p -t e2e '#{pane_title}')" != pwned ] || fail "a name retitled the terminal"
echo "passed"
exit 0
