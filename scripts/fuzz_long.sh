#!/usr/bin/env bash
# The long fuzz run, apart from the test command: every fuzz target (or the
# ones named) for SECONDS each (600 unless given), at most five at once,
# built and seeded as the test command builds and seeds them and growing the
# same corpus. Each target's log, and every input that crashed, leaked, hung
# or ran out of memory, are kept in build/fuzz/long/ (NAME.log, NAME/); one
# line per target (runs, coverage, crashes); the status is 1 when any target
# crashed or failed.
#
#   scripts/fuzz_long.sh [SECONDS] [TARGET...]      TARGET: fuzz_form or form
#   TURF_FUZZ_JOBS=N: N targets at once (1..5, default 5)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=600
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
jobs="${TURF_FUZZ_JOBS:-5}"
[[ "$jobs" =~ ^[0-9]+$ ]] || jobs=5
((jobs >= 1)) || jobs=1
((jobs <= 5)) || jobs=5

install_packages
build_release >/dev/null # the data set, and the soak that plays the seeds' game
build_fuzz_tree >/dev/null

mapfile -t built < <(fuzz_targets)
targets=()
if [ $# -eq 0 ]; then
  targets=("${built[@]}")
else
  for wanted in "$@"; do
    name="fuzz_${wanted#fuzz_}"
    if [[ " ${built[*]} " != *" $name "* ]]; then
      echo "fuzz_long: no fuzz target $wanted (there are: ${built[*]})" >&2
      exit 2
    fi
    targets+=("$name")
  done
fi

out="$FUZZ_TREE/long"
mkdir -p "$out"
for name in "${targets[@]}"; do
  rm -rf "${out:?}/$name" "$out/$name.log" "$out/$name.status" "$out/$name.cpu"
  fuzz_seeds "$name"
done

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once; logs and crash inputs in $out"
started=$SECONDS
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    status=0
    run_fuzz_target "$name" "$seconds" "$out/$name.log" "$out/$name" || status=$?
    echo "$status" >"$out/$name.status"
    # The processor time of the fuzzer (user + system), in seconds.
    times >"$out/$name.cpu"
    tail -1 "$out/$name.cpu" | awk '{ n = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] }
                                      printf "%.0f\n", n }' >"$out/$name.cpu.s" && mv "$out/$name.cpu.s" "$out/$name.cpu"
  ) &
done
wait

failed=0
for name in "${targets[@]}"; do
  status="$(cat "$out/$name.status" 2>/dev/null || echo 1)"
  line="$(fuzz_report "$name" "$out/$name.log" "$out/$name")"
  echo "$line  cpu $(cat "$out/$name.cpu" 2>/dev/null || echo -) s$([ "$status" -eq 0 ] || echo "  FAILED (status $status)")"
  if [ "$status" -ne 0 ] || [ -n "$(fuzz_crash_files "$out/$name")" ]; then
    failed=1
    fuzz_crash_files "$out/$name" | sed 's/^/    /'
  fi
done
echo "$((SECONDS - started)) s in all"
exit "$failed"
