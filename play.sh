#!/usr/bin/env bash
# Installs what is missing, builds the game, prepares the game directory on
# the first run and starts turfhold in it. With --new first, the game there
# is kept aside (renamed beside it with the date of its save) and a new game
# is begun from the data set.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

NEW_GAME=0
if [ "${1:-}" = "--new" ]; then
  NEW_GAME=1
  shift
fi

install_packages
build_release

GAME="$(game_dir)"
if [ "$NEW_GAME" = 1 ] && [ -d "$GAME" ]; then
  keep_game_aside "$GAME" || exit 1
fi
if [ ! -d "$GAME" ]; then
  mkdir -p "$(dirname "$GAME")"
  cp -r "$ROOT/build/dataset" "$GAME"
  echo "New game directory: $GAME"
fi
cd "$GAME"
if [ -f "$ROOT/build/dataset/GAIJI.FNT" ] && [ -x "$ROOT/build/bin/glyphseed" ]; then
  out=$("$ROOT/build/bin/glyphseed" "$ROOT/build/dataset/GAIJI.FNT") || { printf "%s\n" "$out"; exit 1; }
fi
exec "$ROOT/build/bin/turfhold" "$@"
