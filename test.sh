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

build_fuzz_tree
for name in $(fuzz_targets); do
  # The corpus grows in the build tree; the seeds are the data-set files the
  # target's dataset_seeds names and the hand-made ones in its seeds folder.
  fuzz_seeds "$name"
  echo "Fuzzing $name for ${TURF_FUZZ_SECONDS:-20} s ($(ls "$FUZZ_TREE/seeds/$name" | wc -l) seeds)"
  run_fuzz_target "$name" "${TURF_FUZZ_SECONDS:-20}" "$FUZZ_TREE/$name.log" "$FUZZ_TREE/artifacts/$name" \
    || { tail -50 "$FUZZ_TREE/$name.log"; exit 1; }
done
echo "All tests passed."
