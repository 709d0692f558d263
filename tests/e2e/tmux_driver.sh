# Sourced by the terminal end-to-end tests, with $zunda and $song set: skips (exit 77) without
# tmux or the song, copies the song to $work/SONG.669 (its BACKDROP.BMP too), and gives a tmux
# server of their own, one 80x25 session "e2e" at a time, and the means to read its pane and
# type into it.
#   start_session DIR COMMAND   (a new session running COMMAND in DIR; the old one goes)
if ! command -v tmux >/dev/null 2>&1; then echo "skipped: tmux is not installed"; exit 77; fi
if [ ! -f "$song" ]; then echo "skipped: no song at $song"; exit 77; fi
work=$(mktemp -d)
socket="zunda-e2e-$$"
tmux_() { tmux -u -L "$socket" "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp "$song" "$work/SONG.669"
backdrop="$(dirname "$song")/BACKDROP.BMP"
[ -f "$backdrop" ] && cp "$backdrop" "$work/"
fail() {
  echo "FAIL: $1"
  echo "--- pane:"; tmux_ capture-pane -p -t e2e 2>/dev/null
  exit 1
}
start_session() {
  tmux_ kill-session -t e2e 2>/dev/null
  tmux_ new-session -d -s e2e -x 80 -y 25 -c "$1" "$2"
}
pane() { tmux_ capture-pane -p -t e2e; }
# wait_for TEXT [SECONDS]: until the pane shows TEXT.
wait_for() {
  tries=$(( ${2:-10} * 10 ))
  while [ "$tries" -gt 0 ]; do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1; tries=$((tries - 1))
  done
  fail "\"$1\" did not appear"
}
wait_gone() {
  tries=$(( ${2:-10} * 10 ))
  while [ "$tries" -gt 0 ]; do
    pane | grep -qF -- "$1" || return 0
    sleep 0.1; tries=$((tries - 1))
  done
  fail "\"$1\" did not go"
}
keys() { tmux_ send-keys -t e2e "$@"; }
