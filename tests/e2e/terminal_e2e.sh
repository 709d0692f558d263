#!/bin/sh
# The terminal front-end of the built zunda, driven in tmux as a user would: the DOS lines, the
# intro, the main screen, FILE and a song that plays (the pattern view and the position move),
# SCOPE with its trace and back, INFO and back, EXIT; then the terminal's own screen with the
# DOS lines, the closing line and exit status 0.
#
#   terminal_e2e.sh ZUNDA SONG.669      (exit 77: skipped)
. "$(dirname "$0")/tmux_pane.sh"
cp "$song" "$work/SONG.669"
backdrop="$(dirname "$song")/BACKDROP.BMP"
[ -f "$backdrop" ] && cp "$backdrop" "$work/"

tmux_ new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=dummy '$zunda' --drive-c '$work'; echo \"exit status \$?\"; sleep 60"

wait_for "Press any key to continue"
keys Enter
wait_for "SINFO"
# The menu bar in colour: FILE highlighted in bright white on brown (6Fh), SINFO black on
# brown (60h); in the 256-colour palette that tmux offers, colours 231, 16 and 130.
# The screen may take a few frames to be drawn whole: what is wrong with the bar, if anything.
bar_fault() {
  bar=$(pane_row_in_colour 2)
  echo "$bar" | grep -q "$(printf '\033')\[" || { echo "no colours on the menu bar"; return; }
  echo "$bar" | grep -q '48;5;' || return
  echo "$bar" | grep -q '38;5;231m[^ ]*48;5;130m   FILE' || echo "FILE is not highlighted: $bar"
  echo "$bar" | grep -q '38;5;16m[^ ]*48;5;130m  SINFO' || echo "SINFO is not black on brown"
}
bar_right() { [ -z "$(bar_fault)" ]; }
poll bar_right || fail "$(bar_fault)"

keys Enter
wait_for "SONG.669"
keys Enter
wait_for "Nos:"
wait_gone "SONG.669"
# The song plays: the pattern view and the position box move on.
wait_change 8,25 "the pattern view stands still"

keys Right Right Enter          # SCOPE
wait_gone "SINFO"
# The trace: braille dots (U+2800..U+28FF) in the oscilloscope's colour.
braille=$(printf '\342[\240-\243]')
trace_shown() { pane | LC_ALL=C grep -q "$braille"; }
poll trace_shown || fail "no trace in SCOPE"
keys Escape
wait_for "SINFO"
keys Right Right Enter          # INFO
wait_gone "SINFO"
keys Escape
wait_for "SINFO"
keys Right Enter                # EXIT
wait_for "exit status"

final=$(pane)
echo "$final" | grep -qF "Welcome to the ZUNDA Norkel..." || fail "the DOS lines are not on the terminal"
echo "$final" | grep -qF "See ya!." || fail "no closing line"
echo "$final" | grep -qF "exit status 0" || fail "exit status is not 0"
echo "$final" | grep -qF "SINFO" && fail "the alternate screen is still shown"
echo "$final" | grep -v "^$"
echo "passed"
exit 0
