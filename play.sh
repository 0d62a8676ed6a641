#!/usr/bin/env bash
# Installs what is missing, builds the game, prepares the game directory on
# the first run and starts turfhold in it.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_packages
build_release

GAME="$(game_dir)"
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
