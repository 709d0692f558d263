# Helpers of the tmux end-to-end tests, sourced by them with the built zunda and a song as $1
# and $2: a private tmux server in a fresh folder $work, removed at exit, and its pane "e2e",
# looked at as a user would look at it. Without tmux or the song the test is skipped (77).
set -u
zunda=$1
song=$2
if ! command -v tmux >/dev/null 2>&1; then echo "skipped: tmux is not installed"; exit 77; fi
if [ ! -f "$song" ]; then echo "skipped: no song at $song"; exit 77; fi
work=$(mktemp -d)
socket="zunda-e2e-$$"
cleanup() { tmux_ kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# -u: the pane's text comes out as UTF-8 whatever the locale of the test.
tmux_() { tmux -u -L "$socket" "$@"; }
# start_session DIR COMMAND: a new session "e2e" running COMMAND in DIR; the old one goes.
start_session() {
  tmux_ kill-session -t e2e 2>/dev/null
  tmux_ new-session -d -s e2e -x 80 -y 25 -c "$1" "$2"
}
fail() {
  echo "FAIL: $1"
  echo "--- pane:"; tmux_ capture-pane -p -t e2e 2>/dev/null
  exit 1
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
# wait_gone TEXT [SECONDS]: until the pane no longer shows TEXT.
wait_gone() {
  tries=$(( ${2:-10} * 10 ))
  while [ "$tries" -gt 0 ]; do
    pane | grep -qF -- "$1" || return 0
    sleep 0.1; tries=$((tries - 1))
  done
  fail "\"$1\" did not go"
}
keys() { tmux_ send-keys -t e2e "$@"; }
