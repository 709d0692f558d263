#!/bin/sh
# The files the built zunda writes, tried as a careful user would: a disk that fills up at the
# last write and a device that takes nothing fail in words with status 1 and leave no file; a
# link planted at the hidden name of the old partial file is not followed; two renders racing
# for one name leave one whole song under it; names with terminal control bytes are shown
# escaped in every message; a collection render's children end with their parent and leave
# nothing; a cut-short module is refused in one line.
#
#   outputs_e2e.sh ZUNDA SONG.669
set -u
zunda=$1
song=$2
work=$(mktemp -d)
trap 'umount "$work/small" 2>/dev/null; rm -rf "$work"' EXIT
# A fault is printed and the test goes on, so that one run shows every fault.
failures=0
fail() {
  echo "FAIL: $*"
  [ -f "$work/err" ] && sed 's/^/  stderr: /' "$work/err" | head -3
  failures=$((failures + 1))
}
# What a folder holds, and what besides songs.
entries() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null; }
left_in() { entries "$1" | grep -v '\.669$'; }
export ULTRASND=220,1,1,11,7
cp "$song" "$work/song.669"

# A disk full at the last write, for each format the installed libsndfile writes: the size limit
# is one byte under the file's size.
mkdir "$work/full"
for format in wav flac ogg opus mp3; do
  out="$work/full/song.$format"
  if ! "$zunda" --render "$work/song.669" -o "$out" --seconds 5 2>"$work/err"; then
    grep -qF "the file name must end in" "$work/err" && continue  # not in this libsndfile
    fail "$format: the render without a limit fails"
  fi
  size=$(stat -c %s "$out")
  rm "$out"
  prlimit --fsize=$((size - 1)) "$zunda" --render "$work/song.669" -o "$out" --seconds 5 \
    2>"$work/err"
  status=$?
  [ $status -eq 1 ] || fail "$format: status $status when the last write fails"
  grep -qxF "zunda: cannot write $out: File too large" "$work/err" ||
    fail "$format: no word of the failed write"
  [ -z "$(left_in "$work/full")" ] || fail "$format: left $(left_in "$work/full")"
done

# A small disk that fills up, where this user may mount one: the same.
mkdir "$work/small"
if mount -t tmpfs -o size=200k tmpfs "$work/small" 2>/dev/null; then
  for format in wav flac mp3; do
    "$zunda" --render "$work/song.669" -o "$work/small/song.$format" 2>"$work/err"
    status=$?
    grep -qF "the file name must end in" "$work/err" && continue
    [ $status -eq 1 ] || fail "$format on a full disk: status $status"
    grep -qxF "zunda: cannot write $work/small/song.$format: No space left on device" \
      "$work/err" || fail "$format on a full disk: no word of it"
    [ -z "$(entries "$work/small")" ] || fail "$format on a full disk: left $(entries "$work/small")"
  done
  umount "$work/small"
  # A render with stems onto a disk that holds all its files but their last page: the files
  # are finished one after another, and none may take its name before all are whole.
  mkdir "$work/stems"
  "$zunda" --render "$work/song.669" -o "$work/stems/out.flac" --stems --seconds 20 2>/dev/null ||
    fail "the render with stems fails"
  page=$(getconf PAGESIZE)
  pages=0
  for file in "$work"/stems/*.flac; do pages=$((pages + ($(stat -c %s "$file") + page - 1) / page)); done
  mount -t tmpfs -o size=$(((pages - 1) * page)) tmpfs "$work/small"
  "$zunda" --render "$work/song.669" -o "$work/small/out.flac" --stems --seconds 20 2>"$work/err"
  status=$?
  [ $status -eq 1 ] || fail "stems on a disk one page short: status $status"
  [ -z "$(entries "$work/small")" ] || fail "stems on a disk one page short: left $(entries "$work/small")"
  umount "$work/small"
else
  echo "skipped: a full disk of its own (no tmpfs may be mounted here; the size limit stands in)"
fi

# A name that leads to /dev/full, headless and rendered.
for format in wav flac; do
  ln -s /dev/full "$work/full.$format"
  (cd "$work" && "$zunda" --headless --drive-c "$work" --audio "full.$format" --end 2) \
    >/dev/null 2>"$work/err"
  status=$?
  [ $status -eq 1 ] || fail "headless --audio onto /dev/full as $format: status $status"
  grep -qxF "zunda: cannot write full.$format: No space left on device" "$work/err" ||
    fail "headless --audio onto /dev/full as $format: no word"
  "$zunda" --render "$work/song.669" -o "$work/full.$format" 2>"$work/err"
  status=$?
  [ $status -eq 1 ] || fail "a render onto /dev/full as $format: status $status"
  grep -qF "cannot write $work/full.$format: No space left on device" "$work/err" ||
    fail "a render onto /dev/full as $format: no word"
done

# A link planted at the hidden name of the partial file that renders once used.
mkdir "$work/planted"
echo "not yours" >"$work/victim"
ln -s "$work/victim" "$work/planted/.out.wav.partial.wav"
"$zunda" --render "$work/song.669" -o "$work/planted/out.wav" --seconds 2 2>"$work/err" ||
  fail "the render next to a planted link fails"
[ "$(cat "$work/victim")" = "not yours" ] || fail "the render wrote through a planted link"
{ [ -f "$work/planted/out.wav" ] && [ ! -L "$work/planted/out.wav" ]; } ||
  fail "the output is not a file of its own"

# Two renders of different audio (the same song with and without REMOVE DERUVEZERO) racing for
# one name: each ends with status 0, and the name holds one of the two, whole.
mkdir "$work/race"
if ! "$zunda" --render "$work/song.669" -o "$work/race/on.flac" --seconds 120 2>/dev/null ||
  ! "$zunda" --render "$work/song.669" -o "$work/race/off.flac" --seconds 120 --anticlick off \
    2>/dev/null; then
  fail "the race's reference renders fail"
fi
for try in 1 2 3 4 5; do
  "$zunda" --render "$work/song.669" -o "$work/race/out.flac" --seconds 120 2>/dev/null &
  first=$!
  "$zunda" --render "$work/song.669" -o "$work/race/out.flac" --seconds 120 --anticlick off \
    2>/dev/null &
  second=$!
  wait $first || fail "race $try: the first render fails"
  wait $second || fail "race $try: the second render fails"
  cmp -s "$work/race/out.flac" "$work/race/on.flac" ||
    cmp -s "$work/race/out.flac" "$work/race/off.flac" ||
    fail "race $try: the output is neither song whole"
  [ "$(entries "$work/race" | wc -l)" -eq 3 ] || fail "race $try: left $(entries "$work/race")"
done

# A name that would retitle the terminal and clear it, in each path a message takes.
evil=$(printf 'x\033]2;pwned\007\033[2J')
shown='x\x1b]2;pwned\x07\x1b[2J'
printf 'not a module' >"$work/$evil.669"
control=$(printf '[\001-\010\013-\037\177]')
check_message() {
  what=$1
  shift
  "$@" </dev/null >/dev/null 2>"$work/err" && fail "$what: succeeds"
  grep -q "$control" "$work/err" && fail "$what: control bytes reach standard error"
  grep -qF "$shown" "$work/err" || fail "$what: the name is not shown"
}
check_message "render of the song" "$zunda" --render "$work/$evil.669" -o "$work/out.wav"
check_message "render to the file" "$zunda" --render "$work/song.669" -o "$work/no/$evil.wav"
check_message "render to a format" "$zunda" --render "$work/song.669" -o "$work/$evil.xyz"
check_message "collection render" "$zunda" --render "$work/$evil.669" "$work/song.669" \
  --output-dir "$work/collection" --seconds 1
grep -qF "failed: $shown.669" "$work/err" || fail "collection render: not in the summary"
check_message "headless snapshot" sh -c "cd '$work' && '$zunda' --headless --drive-c '$work' \
  --end 1 --screen '0.5=no/$evil.txt'"
check_message "headless key script" "$zunda" --headless --keys "$work/no/$evil"
check_message "live song" "$zunda" "$work/$evil.669"
check_message "live folder" "$zunda" --drive-c "$work/no/$evil"

# A collection render whose parent is killed: its children end too and leave nothing.
mkdir "$work/many"
for name in a b c; do cp "$song" "$work/many/$name.669"; done
"$zunda" --render "$work/many/a.669" "$work/many/b.669" "$work/many/c.669" -j 3 \
  --output-dir "$work/killed" --format flac --seconds 360000 2>/dev/null &
parent=$!
tries=0
until [ "$(entries "$work/killed" | wc -l)" -eq 3 ]; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || { fail "the collection render does not start"; break; }
  sleep 0.1
done
children=$(pgrep -P $parent)
kill -9 $parent
tries=0
for child in $children; do
  while kill -0 "$child" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { fail "a child runs on after its parent was killed"; break 2; }
    sleep 0.1
  done
done
[ -z "$(entries "$work/killed")" ] || fail "the killed render left $(entries "$work/killed")"

# Cut-short modules beside a copy of the executable: refused in one line, status 1.
modules=$(dirname "$zunda")
mkdir "$work/bin"
cp "$zunda" "$work/bin/zunda"
for module in zunda-live.so zunda-sound.so; do
  size=$(stat -c %s "$modules/$module")
  for cut in 10 200 $((size / 2)) $((size - 1)); do
    head -c $cut "$modules/$module" >"$work/bin/$module"
    if [ $module = zunda-live.so ]; then
      "$work/bin/zunda" --drive-c "$work" "$work/song.669" </dev/null >/dev/null 2>"$work/err"
    else
      "$work/bin/zunda" --render "$work/song.669" -o "$work/cut.flac" 2>"$work/err"
    fi
    status=$?
    [ $status -eq 1 ] || fail "$module cut to $cut bytes: status $status"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$module cut to $cut bytes: not one line"
    grep -qF "$work/bin/$module is damaged" "$work/err" ||
      fail "$module cut to $cut bytes: the module is not named"
  done
  cp "$modules/$module" "$work/bin/$module"
done
[ $failures -eq 0 ] || exit 1
echo "passed"
