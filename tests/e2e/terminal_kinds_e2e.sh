#!/bin/sh
# The terminal front-end of the built zunda on the terminals and in the ways users meet it,
# each in a fresh tmux session: 24-bit colour when COLORTERM announces it; an 8-colour type
# (TERM=xterm) with white text on grey kept legible; frames drawn with no locale at all;
# Ctrl-C and Ctrl-\ giving 128 + the signal with the terminal's modes back and no core file;
# the terminal back after a fatal signal; and the notices (no audio device) before the
# full-screen display and again after it.
#
#   terminal_kinds_e2e.sh ZUNDA SONG.669      (exit 77: skipped)
. "$(dirname "$0")/tmux_pane.sh"
cp "$song" "$work/SONG.669"
esc=$(printf '\033')

# run ENV...: zunda in a fresh session with the environment given (after a clean one); the
# shell traps SIGINT and SIGQUIT so that it goes on to report the exit status and the modes.
run() {
  start_session "$work" "trap 'echo trapped' INT QUIT; env -u COLORTERM -u LANG -u LC_ALL -u LC_CTYPE \
ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=dummy $* '$zunda' --drive-c '$work'; \
echo \"exit status \$?\"; stty -a | tr ' ' '\n' | grep -x -e icanon -e echo; ls core* 2>/dev/null; \
sleep 60"
  wait_for "Press any key to continue"
}
# The intro's first box, row 3: white text on light grey (7Fh). It may take a few frames to be
# drawn whole: intro_shows TEXT... is true when the row holds every TEXT.
intro_text() { pane_row_in_colour 3; }
intro_shows() {
  row=$(intro_text)
  for text; do
    case "$row" in *"$text"*) ;; *) return 1 ;; esac
  done
}

run COLORTERM=truecolor LANG=C.UTF-8
poll intro_shows "${esc}[38;2;255;255;255mZUNDA Norkel" "${esc}[48;2;170;170;170m" ||
  fail "no 24-bit colour with COLORTERM=truecolor: $(intro_text | cat -v)"

# xterm's light grey is near its white: the grey becomes its mid grey (100), white stays (97).
run TERM=xterm LANG=C.UTF-8
poll intro_shows "${esc}[97mZUNDA Norkel" "${esc}[100m" ||
  fail "white on grey is not legible with TERM=xterm: $(intro_text | cat -v)"
intro_text | grep -qF "38;5;" && fail "256-colour sequences with TERM=xterm"

frame_shown() { pane | sed -n 2p | grep -qF "┌────"; }
for locale in LANG=C.UTF-8 ""; do
  run $locale
  poll frame_shown || fail "no frame with '${locale:-no locale}'"
done

# Ctrl-C, then Ctrl-\ on the main screen: the player's own shutdown, then 128 + the signal.
for signal in C-c:130 'C-\:131'; do
  run LANG=C.UTF-8
  keys Enter
  wait_for "SINFO"
  keys "${signal%%:*}"
  wait_for "exit status"
  final=$(pane)
  echo "$final" | grep -qF "See ya!." || fail "no shutdown after ${signal%%:*}"
  echo "$final" | grep -qF "exit status ${signal##*:}" || fail "exit status after ${signal%%:*}"
  echo "$final" | grep -qx "icanon" || fail "line editing is off after ${signal%%:*}"
  echo "$final" | grep -qx "echo" || fail "echo is off after ${signal%%:*}"
  echo "$final" | grep -q "^core" && fail "a core file after ${signal%%:*}"
  [ "$(tmux_ display -p -t e2e '#{alternate_on}#{cursor_flag}')" = "01" ] ||
    fail "the alternate screen or the hidden cursor stayed after ${signal%%:*}"
done

# A fatal signal (here SIGABRT, sent from outside) in the full-screen display: the terminal
# comes back before the process dies of it.
run LANG=C.UTF-8
pid=$(pgrep -n -f "^$zunda --drive-c $work") || fail "no zunda process"
kill -ABRT "$pid"
wait_for "exit status"
final=$(pane)
echo "$final" | grep -qF "exit status 134" || fail "exit status after SIGABRT"
echo "$final" | grep -qx "icanon" && echo "$final" | grep -qx "echo" ||
  fail "the terminal's modes stayed changed after SIGABRT"
[ "$(tmux_ display -p -t e2e '#{alternate_on}#{cursor_flag}')" = "01" ] ||
  fail "the alternate screen or the hidden cursor stayed after SIGABRT"

# No audio device: the notice shows before the intro covers it and again at the end.
start_session "$work" "ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=none '$zunda' --drive-c '$work'; \
echo \"exit status \$?\"; sleep 60"
wait_for "no audio device"
wait_for "Press any key to continue"
keys Enter Left Enter
wait_for "exit status"
[ "$(pane | grep -c "no audio device")" = 2 ] || fail "the notice is not repeated at the end"

echo "passed"
exit 0
