# Helpers of the tmux end-to-end tests, sourced by them with the built zunda and a song as $1
# and $2: a private tmux server in a fresh folder $work, removed at exit, and its pane "e2e",
# looked at as a user would look at it. Without tmux or the song the test is skipped (77).
#
# Every wait is for something the pane shows, never for a fixed time: on a loaded machine (a
# sanitizer build, every test at once on two cores) the player may take seconds for what
# takes it milliseconds alone. A wait gives up after $patience seconds, well inside the test's
# own timeout, so that a failure shows the pane.
set -u
zunda=$1
song=$2
if ! command -v tmux >/dev/null 2>&1; then echo "skipped: tmux is not installed"; exit 77; fi
if [ ! -f "$song" ]; then echo "skipped: no song at $song"; exit 77; fi
work=$(mktemp -d)
socket="zunda-e2e-$$"
patience=30
cleanup() { tmux_ kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# -u: the pane's text comes out as UTF-8 whatever the locale of the test.
tmux_() { tmux -u -L "$socket" "$@"; }
# The server stays when its last session is killed: a new session started while it was
# exiting would go with it ("server exited unexpectedly").
tmux_ start-server \; set-option -s exit-empty off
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
# The pane with its colours (SGR sequences), one row.
pane_row_in_colour() { tmux_ capture-pane -p -e -t e2e | sed -n "$1p"; }
shows() { pane | grep -qF -- "$1"; }
hides() { ! shows "$1"; }
# poll COMMAND...: until COMMAND succeeds; status 1 when $patience seconds passed first.
poll() {
  give_up=$(($(date +%s) + patience))
  until "$@"; do
    [ "$(date +%s)" -lt "$give_up" ] || return 1
    sleep 0.1
  done
}
# wait_for TEXT: until the pane shows TEXT.
wait_for() { poll shows "$1" || fail "\"$1\" did not appear"; }
# wait_gone TEXT: until the pane no longer shows TEXT.
wait_gone() { poll hides "$1" || fail "\"$1\" did not go"; }
# wait_change FIRST,LAST WHAT: until rows FIRST to LAST differ from what they show now (the
# song plays on); WHAT is the failure.
rows_differ() { [ "$(pane | sed -n "$1p")" != "$2" ]; }
wait_change() { poll rows_differ "$1" "$(pane | sed -n "$1p")" || fail "$2"; }
keys() { tmux_ send-keys -t e2e "$@"; }
