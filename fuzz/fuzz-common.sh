# shellcheck shell=bash
# Shared by fuzz/run-fuzzers, fuzz/run-campaign and fuzz/save-corpus (sourced from the
# repository's top folder): the build, the seeds, the target list and each target's options.
build=build/fuzz
corpus_669="${ZUNDA_CORPUS_DIR:-$(pwd)/../shared/corpus/669}"
# shellcheck disable=SC2034  # used by the scripts that source this
all_targets=(fuzz_load_module fuzz_backdrop_scope fuzz_card_settings fuzz_directory_listing
             fuzz_crowded_directory fuzz_crunched_image fuzz_key_script fuzz_play_list
             fuzz_command_line fuzz_render_plan)
# The targets' temporary folders (the DOS drive C:) on a memory file system when there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

build_fuzzers() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUNDA_BUILD_FUZZERS=ON \
    -DZUNDA_BUILD_TESTS=OFF -DZUNDA_BUILD_BENCHMARKS=OFF -DZUNDA_SANITIZE=OFF >/dev/null
  cmake --build "$build" -j"${ZUNDA_JOBS:-8}" >/dev/null
  fuzz/make-seeds "$build/seeds"
  local target
  for target in "${all_targets[@]}"; do unpack_regression "$target"; done
}

# The regression corpus of a target (fuzz/regression/TARGET.tar.xz, what earlier campaigns reached,
# kept by fuzz/save-corpus), unpacked into the build when the archive is newer than the unpacking.
unpack_regression() {
  local archive="fuzz/regression/$1.tar.xz" dir="$build/regression/$1"
  [ -f "$archive" ] || return 0
  if [ ! -d "$dir" ] || [ "$archive" -nt "$dir" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    tar -C "$dir" -xJf "$archive"
    touch "$dir"
  fi
}

# Per target: the largest input and the time one input may take.
options() {
  case "$1" in
    fuzz_load_module) echo "-max_len=262144 -timeout=60" ;;
    fuzz_backdrop_scope) echo "-max_len=70000 -timeout=30" ;;
    fuzz_directory_listing) echo "-max_len=1024 -timeout=20" ;;
    fuzz_crowded_directory) echo "-max_len=256 -timeout=90 -report_slow_units=60" ;;
    fuzz_card_settings) echo "-max_len=256 -timeout=20" ;;
    *) echo "-max_len=8192 -timeout=20" ;;
  esac
}

# Per target: what fuzz/save-corpus adds when it merges. The crowded folders' inputs take seconds
# each, so their archive keeps only inputs that reach new edges (not new hit counts of them), and
# a run starting from it stays short.
merge_options() {
  case "$1" in
    fuzz_crowded_directory) echo "-use_counters=0" ;;
    *) echo "" ;;
  esac
}

# The seed folders of a target, after its kept corpus.
seed_dirs() {
  echo "$build/seeds/$1"
  if [ -d "$build/regression/$1" ]; then echo "$build/regression/$1"; fi
  if [ "$1" = fuzz_load_module ] && [ -d "$corpus_669" ]; then echo "$corpus_669"; fi
}
