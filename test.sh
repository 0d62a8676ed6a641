#!/usr/bin/env bash
# Checks the shape of the tree, installs what is missing, builds the game,
# then runs every test of the Release build and of the sanitizer build, and
# each fuzz target for a bounded time.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

"$ROOT/.ci/shape"
install_packages
build_release
ctest --test-dir "$ROOT/build" --output-on-failure -j2

build_tree "$ROOT/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTURF_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ROOT/build/asan" --output-on-failure -j2

configure_tree "$ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTURF_FUZZ=ON -DTURF_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
ninja -C "$ROOT/build/fuzz" turf_fuzzers
shopt -s nullglob
for target in "$ROOT"/build/fuzz/fuzzers/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  source_dir="$ROOT/fuzz/${name#fuzz_}"
  # The corpus grows in the build tree; the seeds are the data-set files the
  # target's dataset_seeds names and the hand-made ones in its seeds folder.
  corpus="$ROOT/build/fuzz/corpus/$name"
  seeds="$ROOT/build/fuzz/seeds/$name"
  mkdir -p "$corpus"
  rm -rf "$seeds" && mkdir -p "$seeds"
  if [ -f "$source_dir/dataset_seeds" ]; then
    while read -r pattern; do
      case "$pattern" in ''|'#'*) continue ;; esac
      for file in "$ROOT"/build/dataset/$pattern; do cp "$file" "$seeds/"; done
    done <"$source_dir/dataset_seeds"
  fi
  for file in "$source_dir"/seeds/*; do cp "$file" "$seeds/"; done
  echo "Fuzzing $name for ${TURF_FUZZ_SECONDS:-20} s ($(ls "$seeds" | wc -l) seeds)"
  "$target" -max_total_time="${TURF_FUZZ_SECONDS:-20}" -max_len=65535 -rss_limit_mb=1024 \
    "$corpus" "$seeds" 2>"$ROOT/build/fuzz/$name.log" \
    || { tail -50 "$ROOT/build/fuzz/$name.log"; exit 1; }
done
echo "All tests passed."
