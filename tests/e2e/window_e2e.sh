#!/bin/sh
# The window front-end of the built zunda: without a display it refuses to start, in one line;
# under Xvfb, after a key at the intro, the window shows the main screen as the headless PNG of
# the same moment shows it (compared at the window's size, the PNG scaled up pixel for pixel);
# its title says what plays, and Space pauses; EXIT then ends the program with status 0. Every wait is for what the window shows, up to
# $patience seconds: on a loaded machine the player may take seconds for what takes it
# milliseconds alone.
#
#   window_e2e.sh ZUNDA X_KEYS SONG.669      (exit 77: skipped)
set -u
zunda=$1
x_keys=$2
song=$3
for tool in Xvfb xwd convert compare identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then echo "skipped: $tool is not installed"; exit 77; fi
done
if [ ! -f "$song" ]; then echo "skipped: no song at $song"; exit 77; fi

work=$(mktemp -d)
xvfb_pid=
zunda_pid=
cleanup() {
  [ -n "$zunda_pid" ] && kill "$zunda_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; exit 1; }
patience=30
give_up() { echo $(($(date +%s) + patience)); }
cp "$song" "$work/SONG.669"

# Without a display the window refuses to start, in one line, before the player starts.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=dummy \
  "$zunda" --window --drive-c "$work" >"$work/stdout.txt" 2>"$work/stderr.txt")
status=$?
[ "$status" -eq 1 ] || fail "without a display: exit status $status"
[ "$(wc -l <"$work/stderr.txt")" -eq 1 ] || fail "without a display: $(cat "$work/stderr.txt")"
grep -qF "no display to open a window on" "$work/stderr.txt" || fail "no display: $(cat "$work/stderr.txt")"
[ -s "$work/stdout.txt" ] && fail "the player started without a display"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$(give_up)
while [ ! -s "$work/display" ] && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY ULTRASND=220,1,1,11,7 SDL_AUDIODRIVER=dummy

cd "$work" || exit 1
"$zunda" --window --drive-c "$work" >"$work/stdout.txt" 2>"$work/stderr.txt" &
zunda_pid=$!
"$x_keys" "ZUNDA Norkel" Return || fail "no window: $(cat "$work/stderr.txt")"

printf '0.5 Enter\n' >"$work/keys.txt"
"$zunda" --headless --drive-c "$work" --keys "$work/keys.txt" --png 0.3=intro.png \
  --png 1.5=main.png --end 2 >/dev/null
rmse() { compare -metric RMSE "$work/window.png" "$work/$1-scaled.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
# shows_main: a screenshot of the window (the PNGs scaled to its size) is the main screen. The
# window may not be mapped yet, or not have drawn the key's outcome.
size=
main="no screenshot"
shows_main() {
  id=$("$x_keys" "ZUNDA Norkel" | cut -d' ' -f1) || return 1
  xwd -id "$id" -silent 2>/dev/null | convert xwd:- "$work/window.png" 2>/dev/null || return 1
  shot_size=$(identify -format '%wx%h' "$work/window.png")
  if [ "$shot_size" != "$size" ]; then
    size=$shot_size
    for shot in main intro; do
      convert "$work/$shot.png" -filter point -resize "$size!" "$work/$shot-scaled.png"
    done
  fi
  main=$(rmse main)
  awk -v a="$main" 'BEGIN { exit !(a < 0.05) }'
}
deadline=$(give_up)
until shows_main; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the window does not show the main screen: $main"
  sleep 0.2
done
intro=$(rmse intro)
echo "window $size: RMSE $main against the main screen, $intro against the intro"
awk -v a="$intro" 'BEGIN { exit !(a > 0.3) }' || fail "the comparison does not tell screens apart"

# The title tells what plays: nothing, then the song loaded through FILE; Space, a host key while
# a song plays, pauses it (and does not reach the player).
title() { "$x_keys" "ZUNDA Norkel" | cut -d' ' -f2-; }
title_shows() {
  deadline=$(give_up)
  until title | grep -q "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$2: the title is \"$(title)\""
    sleep 0.2
  done
}
title_shows "^ZUNDA Norkel - Stopped$" "no song yet"
"$x_keys" "ZUNDA Norkel" Return Return    # FILE, the song
title_shows "^ZUNDA Norkel - Playing .*(SONG.669)" "the song does not play"
"$x_keys" "ZUNDA Norkel" space
title_shows "^ZUNDA Norkel - Paused" "Space did not pause"
"$x_keys" "ZUNDA Norkel" space
title_shows "^ZUNDA Norkel - Playing" "Space did not play on"
"$x_keys" "ZUNDA Norkel" Left Return    # EXIT
wait "$zunda_pid"
status=$?
zunda_pid=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr.txt")"
grep -qF "See ya!." "$work/stdout.txt" || fail "no closing line"
echo "passed"
