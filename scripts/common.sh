# Shared by play.sh, test.sh and scripts/fuzz_long.sh: installs what the
# project needs from Debian's packages, builds the game into build/, and
# builds, seeds and runs the fuzz targets.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libsdl2-dev libfreetype-dev libadplug-dev libpng-dev
  xfonts-shinonome librsvg2-bin python3
  desktop-file-utils appstream lintian man-db dpkg-dev file
  googletest libgtest-dev libbenchmark-dev libclang-rt-14-dev xvfb
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# configure_tree DIR [cmake options...]; build_tree DIR [cmake options...]
configure_tree() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
build_tree() {
  configure_tree "$@"
  ninja -C "$1"
}

build_release() {
  build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
}

# The player's game directory, and the glyph store glyphseed fills.
game_dir() {
  echo "${XDG_DATA_HOME:-$HOME/.local/share}/turfhold/game"
}

# keep_game_aside DIR: renames a game directory to DIR.YYYY-MM-DD (the date
# of its save; .2, .3 ... when that is taken) and says where it went. A game
# running there (its lock file held) is left alone: status 1.
keep_game_aside() {
  local game="$1" day kept n=2
  if [ -f "$game/TURFHOLD.LCK" ] && ! python3 -c '
import fcntl, sys
with open(sys.argv[1], "rb+") as f:
    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
' "$game/TURFHOLD.LCK" 2>/dev/null; then
    echo "The game in $game is running; end it before starting a new one." >&2
    return 1
  fi
  day=$(date -r "$game/save001.usr" +%Y-%m-%d 2>/dev/null || date +%Y-%m-%d)
  kept="$game.$day"
  while [ -e "$kept" ]; do kept="$game.$day.$n"; n=$((n + 1)); done
  mv "$game" "$kept"
  echo "Your game is kept in $kept"
}

# ---- the fuzz targets (test.sh runs each briefly, scripts/fuzz_long.sh long) ----

FUZZ_TREE="$ROOT/build/fuzz"

# The fuzz tree: the libFuzzer targets, built with clang and the sanitizers.
build_fuzz_tree() {
  configure_tree "$FUZZ_TREE" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTURF_FUZZ=ON -DTURF_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  ninja -C "$FUZZ_TREE" turf_fuzzers
}

# The names of the built targets (fuzz_form ...), one a line.
fuzz_targets() {
  local target
  for target in "$FUZZ_TREE"/fuzzers/*; do
    [ -f "$target" ] && [ -x "$target" ] && basename "$target"
  done
  return 0
}

# A game played for sixteen months by the soak from build/dataset (Release
# build): a day's race cards, the market's offers and the player's files,
# which a new game's data set does not hold. Played again when the game has
# been built anew; prints the game directory.
played_game() {
  local dir="$FUZZ_TREE/played" log="$FUZZ_TREE/played.log"
  if [ ! -f "$dir/played" ] || [ "$ROOT/build/bin/turfhold" -nt "$dir/played" ] \
    || [ "$ROOT/build/bin/turfsoak" -nt "$dir/played" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    # A failed check of the soak is the soak test's to report; its files
    # still make seeds.
    "$ROOT/build/bin/turfsoak" --months 16 --seed 1 --dir "$dir/soak" >"$log" 2>&1 \
      || echo "fuzz seeds: the soak reported a failure (see $log)" >&2
    touch "$dir/played"
  fi
  echo "$dir/soak/game"
}

# fuzz_seeds NAME: build/fuzz/seeds/NAME anew, from the data-set files that
# fuzz/DIR/dataset_seeds names (one pattern a line; "played:PATTERN" for a
# file of the played game, copied as "played-NAME") and the hand-made files
# of fuzz/DIR/seeds. Empty files make no seeds.
fuzz_seeds() {
  local name="$1"
  local source_dir="$ROOT/fuzz/${name#fuzz_}" seeds="$FUZZ_TREE/seeds/$name"
  local pattern from prefix file
  rm -rf "$seeds" && mkdir -p "$seeds"
  if [ -f "$source_dir/dataset_seeds" ]; then
    while read -r pattern; do
      case "$pattern" in
        '' | '#'*) continue ;;
        played:*) from="$(played_game)" prefix=played- pattern="${pattern#played:}" ;;
        *) from="$ROOT/build/dataset" prefix= ;;
      esac
      for file in "$from"/$pattern; do
        if [ -f "$file" ] && [ -s "$file" ]; then cp "$file" "$seeds/$prefix$(basename "$file")"; fi
      done
    done <"$source_dir/dataset_seeds"
  fi
  for file in "$source_dir"/seeds/*; do
    if [ -f "$file" ]; then cp "$file" "$seeds/"; fi
  done
}

# run_fuzz_target NAME SECONDS LOG ARTIFACTS [libFuzzer options...]: one
# target for a bounded time on its corpus (build/fuzz/corpus/NAME, kept from
# run to run) and its seeds; libFuzzer's output goes to LOG, a crashing,
# leaking or hanging input to the folder ARTIFACTS. Inputs are as long as
# 64 KiB, enough for a whole day of race cards. The target's scratch files
# go to a temporary folder of this run, in memory when /dev/shm is there
# (the game syncs what it writes), removed afterwards even after a crash.
# The sanitizer keeps 64 MB of freed memory from reuse (a quarter of its
# default): the targets that read 64 KiB files many times an input stay well
# under the memory limit; undefined behaviour stops the run as a crash does.
# Returns the fuzzer's status.
run_fuzz_target() {
  local name="$1" seconds="$2" log="$3" artifacts="$4"
  shift 4
  local corpus="$FUZZ_TREE/corpus/$name" temp=/tmp scratch status=0
  [ -d /dev/shm ] && [ -w /dev/shm ] && temp=/dev/shm
  mkdir -p "$corpus" "$artifacts"
  scratch="$(mktemp -d "$temp/turffuzz-run-XXXXXX")"
  TMPDIR="$scratch" ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$FUZZ_TREE/fuzzers/$name" -max_total_time="$seconds" -max_len=65535 -rss_limit_mb=1024 \
    -timeout=60 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" \
    "$corpus" "$FUZZ_TREE/seeds/$name" >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  return "$status"
}

# The crashing, leaking, hanging and memory-hungry inputs kept in a folder.
fuzz_crash_files() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    2>/dev/null || true
}

# fuzz_report NAME LOG ARTIFACTS: one line of a run: runs, coverage
# (cov: edges, ft: features), the corpus, and the inputs kept in ARTIFACTS.
fuzz_report() {
  local name="$1" log="$2" artifacts="$3"
  local runs last cov ft corp crashes
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | grep ' cov: ' | tail -1 || true)"
  [ -n "$runs" ] || runs="$(echo "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')"
  cov="$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')"
  ft="$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')"
  corp="$(echo "$last" | sed -n 's/.* corp: \([^ ]*\).*/\1/p')"
  crashes="$(fuzz_crash_files "$artifacts" | wc -l)"
  printf '%-18s runs %10s  cov %5s  ft %6s  corpus %-12s crashes %s\n' "$name" "${runs:-0}" "${cov:--}" \
    "${ft:--}" "${corp:--}" "$crashes"
}
