#!/usr/bin/env bash
# The cost of a player at rest: the window build waiting at the home menu,
# its CPU time (user + system, all threads) over SECONDS seconds as a share
# of one core, and its resident memory. It runs under an Xvfb of its own, in
# a scratch copy of the data set that it removes afterwards.
#
#   scripts/idle_cpu.sh [--music] [SECONDS] [TURFHOLD]
#
# Music is off unless --music is given; the sound then goes through SDL's
# disk driver into /dev/null, which takes samples at a sound card's pace.
# SECONDS defaults to 20, TURFHOLD to build/bin/turfhold. Needs Xvfb (Debian
# package xvfb).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
music=0
if [ "${1:-}" = "--music" ]; then music=1; shift; fi
seconds="${1:-20}"
game="${2:-$ROOT/build/bin/turfhold}"
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }
[ -x "$game" ] || { echo "idle_cpu: $game is not built" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/turfhold-idle-XXXXXX")"
xvfb="" turf=""
finish() {
  [ -n "$turf" ] && kill "$turf" 2>/dev/null && wait "$turf" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

cp -r "$ROOT/build/dataset" "$work/game"
# The save file's first byte is the music switch ('1' on, '0' off).
printf "%s" "$music" | dd of="$work/game/save001.usr" bs=1 count=1 conv=notrunc status=none
export TURFHOLD_GLYPHS="$work/glyphs.bin"
"$ROOT/build/bin/glyphseed" "$work/game/GAIJI.FNT" >/dev/null

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

cd "$work/game"
DISPLAY=":$display" TURFHOLD_VIDEO=sdl TURFHOLD_SEED=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$game" >"$work/game.log" 2>&1 &
turf=$!
sleep 3  # start-up and the first frames

ticks() { awk '{print $14 + $15}' "/proc/$turf/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$turf/status")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" -v m="$music" 'BEGIN {
  printf "idle at the home menu, music %s: %.1f %% of one core over %d s, %d MB resident\n",
    m ? "on" : "off", 100 * t / hz / s, s, rss / 1024 }'
