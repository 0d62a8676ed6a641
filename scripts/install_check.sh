#!/usr/bin/env bash
# install_check.sh BUILD: checks what `cmake --install` and `cpack -G DEB`
# make of the build tree BUILD, without changing the machine: everything
# goes into a scratch directory that is removed at the end.
#   - the install into a DESTDIR under a prefix with a blank, then the tree
#     moved elsewhere and its data set made read-only;
#   - the moved game started from another directory with only HOME set: it
#     makes the game directory from the installed data set, installs the
#     glyph store, plays a script to the home menu and quits with status 0;
#     started again it plays on in that game, however new the data set;
#   - started with neither HOME nor XDG_DATA_HOME: a clear message, status 1,
#     nothing written;
#   - the window module found from the moved game's own path, and turfgen's
#     words and texts from its own;
#   - the desktop entry, the metadata and the manual page validated;
#   - the package built, listed, installed into a scratch root of dpkg's,
#     played, removed (the player's game left as it was), checked by lintian.
# Prints one line per failed check and exits 1 when there is one.
set -uo pipefail

BUILD="$(cd "${1:?usage: install_check.sh BUILD}" && pwd)"
APP_ID=org.turfhold.Turfhold
PREFIX="/opt/turf hold"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/turfinstall-XXXXXX")"
# Both installs below write BUILD/install_manifest.txt, the list by which a
# player removes a real install: it is put back as it was.
MANIFEST="$BUILD/install_manifest.txt"
[ -f "$MANIFEST" ] && cp -p "$MANIFEST" "$SCRATCH/manifest.saved"
restore() {
  if [ -f "$SCRATCH/manifest.saved" ]; then cp -p "$SCRATCH/manifest.saved" "$MANIFEST"; else rm -f "$MANIFEST"; fi
  rm -rf "$SCRATCH"
}
trap restore EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect_file PATH WHAT
expect_file() { [ -f "$1" ] || fail "$2: $1 is missing"; }

# ---- the install: a prefix with a blank, then the tree moved ----
if ! DESTDIR="$SCRATCH/root" cmake --install "$BUILD" --prefix "$PREFIX" >"$SCRATCH/install.log" 2>&1; then
  cat "$SCRATCH/install.log"
  fail "cmake --install"
fi
INSTALLED="$SCRATCH/root$PREFIX"
for f in bin/turfhold bin/turfgen bin/turfcheck bin/turfdump \
  lib/turfhold/turfhold-window.so lib/turfhold/glyphseed lib/turfhold/uninstall lib/turfhold/xg4 \
  share/turfhold/dataset/save001.usr share/turfhold/dataset/GAIJI.FNT \
  share/turfhold/content/world/horse_names.txt share/turfhold/content/texts/yougo.txt \
  share/applications/$APP_ID.desktop share/metainfo/$APP_ID.metainfo.xml share/man/man6/turfhold.6.gz \
  share/icons/hicolor/scalable/apps/turfhold.svg share/doc/turfhold/copyright; do
  expect_file "$INSTALLED/$f" "installed file"
done
for size in 32 48 64 128 256; do
  icon="$INSTALLED/share/icons/hicolor/${size}x${size}/apps/turfhold.png"
  expect_file "$icon" "icon"
  if [ -f "$icon" ] && ! file "$icon" | grep -q "PNG image data, $size x $size"; then
    fail "icon $icon is not $size x $size: $(file -b "$icon")"
  fi
done
cmp -s "$BUILD/dataset/save001.usr" "$INSTALLED/share/turfhold/dataset/save001.usr" \
  || fail "the installed data set's save file differs from build/dataset"
grep -q "^Exec=\"$PREFIX/bin/turfhold\"$" "$INSTALLED/share/applications/$APP_ID.desktop" \
  || fail "the desktop entry does not start $PREFIX/bin/turfhold: $(grep ^Exec= "$INSTALLED/share/applications/$APP_ID.desktop")"

MOVED="$SCRATCH/moved tree"
mv "$INSTALLED" "$MOVED"
DATASET="$MOVED/share/turfhold/dataset"
chmod -R a-w "$DATASET"
(cd "$DATASET" && find . -type f -exec sha256sum {} + | sort) >"$SCRATCH/dataset.sums"

# ---- the installed game, started from elsewhere with only HOME set ----
mkdir -p "$SCRATCH/home" "$SCRATCH/elsewhere"
printf 'until 外出する\nquit\n' >"$SCRATCH/home-and-quit.txt"
# run_game OUT [NAME=VALUE...] [-- ARGUMENTS...]: the moved game, headless,
# in $SCRATCH/elsewhere, with nothing of the caller's environment but PATH.
run_game() {
  local out="$1" settings=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  (cd "$SCRATCH/elsewhere" && env -i PATH="$PATH" TURFHOLD_VIDEO=headless "${settings[@]}" "$MOVED/bin/turfhold" "$@") \
    >"$out" 2>&1
}
GAME="$SCRATCH/home/.local/share/turfhold/game"
run_game "$SCRATCH/first.out" HOME="$SCRATCH/home" TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt" \
  TURFHOLD_TRACE="$SCRATCH/first.trace"
status=$?
[ "$status" -eq 0 ] || fail "first start: status $status: $(cat "$SCRATCH/first.out")"
grep -qx 'exit 0' "$SCRATCH/first.trace" 2>/dev/null || fail "first start: the trace does not end with exit 0"
grep -q "外出する" "$SCRATCH/first.trace" 2>/dev/null || fail "first start: the home menu was not shown"
grep -q "New game directory: $GAME" "$SCRATCH/first.out" || fail "first start: no word of the new game directory"
expect_file "$GAME/save001.usr" "game directory"
expect_file "$GAME/TMPFILE" "work file in the game directory"
[ "$(stat -c %s "$SCRATCH/home/.local/share/turfhold/glyphs.bin" 2>/dev/null)" = 81920 ] \
  || fail "first start: the glyph store was not installed"
[ "$(ls "$DATASET" | wc -l)" -eq "$(ls "$GAME" | grep -vxcE 'TMPFILE|TURFHOLD.LCK')" ] \
  || fail "the game directory does not hold every file of the data set"
unwritable="$(find "$GAME" -type f ! -perm -u+w | head -3)"
[ -z "$unwritable" ] || fail "game files the player cannot write (copied with the data set's modes): $unwritable"
[ -z "$(ls -A "$SCRATCH/elsewhere")" ] || fail "the game wrote into the directory it was started in: $(ls -A "$SCRATCH/elsewhere")"
(cd "$DATASET" && find . -type f -exec sha256sum {} + | sort) | cmp -s - "$SCRATCH/dataset.sums" \
  || fail "the game changed the installed data set"

# A newer data set is never copied over a game in progress.
echo mine >"$GAME/player-note"
cp "$GAME/save001.usr" "$SCRATCH/save.before"
chmod -R u+w "$DATASET" && touch "$DATASET"/* && chmod -R a-w "$DATASET"
run_game "$SCRATCH/second.out" HOME="$SCRATCH/home" TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt" \
  TURFHOLD_TRACE="$SCRATCH/second.trace"
status=$?
[ "$status" -eq 0 ] || fail "second start: status $status: $(cat "$SCRATCH/second.out")"
[ -f "$GAME/player-note" ] || fail "second start: the game directory was made anew over the game in progress"
grep -q "New game directory" "$SCRATCH/second.out" && fail "second start: a new game directory was announced"
ls -d "$SCRATCH/home/.local/share/turfhold/game.new-"* >/dev/null 2>&1 && fail "a half-made game directory was left"

# XDG_DATA_HOME, when set, is where the game lives; HOME is not needed then.
run_game "$SCRATCH/xdg.out" XDG_DATA_HOME="$SCRATCH/xdg" TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt"
status=$?
[ "$status" -eq 0 ] && [ -f "$SCRATCH/xdg/turfhold/game/save001.usr" ] \
  || fail "start with XDG_DATA_HOME and no HOME: status $status: $(cat "$SCRATCH/xdg.out")"

# A relative XDG_DATA_HOME names no place: the game and the glyph store go
# under HOME, and nothing is written by that name.
rm -rf "$SCRATCH/home2"
run_game "$SCRATCH/relative.out" HOME="$SCRATCH/home2" XDG_DATA_HOME=relative \
  TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt"
status=$?
[ "$status" -eq 0 ] && [ -f "$SCRATCH/home2/.local/share/turfhold/game/save001.usr" ] \
  && [ -f "$SCRATCH/home2/.local/share/turfhold/glyphs.bin" ] \
  || fail "start with a relative XDG_DATA_HOME: status $status: $(cat "$SCRATCH/relative.out")"
[ -z "$(find "$SCRATCH" -type d -name relative -print -quit)" ] || fail "a relative XDG_DATA_HOME was written to"

# Neither HOME nor an absolute XDG_DATA_HOME: a message, nothing written.
for xdg in "" "XDG_DATA_HOME=relative/place"; do
  # shellcheck disable=SC2086
  run_game "$SCRATCH/nohome.out" $xdg TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt" TURFHOLD_TRACE=trace.txt
  status=$?
  [ "$status" -eq 1 ] || fail "start without HOME ($xdg): status $status, not 1"
  grep -q "neither XDG_DATA_HOME nor HOME" "$SCRATCH/nohome.out" \
    || fail "start without HOME ($xdg): no clear message: $(cat "$SCRATCH/nohome.out")"
  [ -z "$(ls -A "$SCRATCH/elsewhere")" ] \
    || fail "start without HOME ($xdg) wrote into the current directory: $(ls -A "$SCRATCH/elsewhere")"
done

# The moved tree's turfgen makes world 1 from the words and texts installed
# with it, byte for byte the installed data set; with its installed words
# emptied it fails, so it never reads the project's sources instead.
if ! "$MOVED/bin/turfgen" --seed 1 "$SCRATCH/world1" >"$SCRATCH/turfgen.out" 2>&1; then
  fail "the installed turfgen: $(cat "$SCRATCH/turfgen.out")"
else
  for f in "$SCRATCH"/world1/*; do
    cmp -s "$f" "$DATASET/$(basename "$f")" || fail "the installed turfgen's $(basename "$f") is not the data set's"
  done
fi
words="$MOVED/share/turfhold/content/world/horse_names.txt"
chmod u+w "$words" && cp "$words" "$SCRATCH/words.saved" && : >"$words"
"$MOVED/bin/turfgen" --seed 1 "$SCRATCH/world-nowords" >/dev/null 2>&1 \
  && fail "the installed turfgen made a world without its installed words (it read other ones)"
cp "$SCRATCH/words.saved" "$words"

# The window module of the moved tree, loaded from the game's own path (the
# dummy video and audio drivers need no display); "/?" ends at once.
run_game "$SCRATCH/window.out" HOME="$SCRATCH/home" TURFHOLD_VIDEO=sdl SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy -- /?
status=$?
if [ "$status" -ne 0 ]; then
  if grep -q "no window can be opened" "$SCRATCH/window.out"; then
    echo "note: SDL's dummy driver does not open here; the module lookup was not checked"
  else
    fail "the moved game's window module: status $status: $(head -3 "$SCRATCH/window.out")"
  fi
fi

# ---- the desktop entry, the metadata, the manual page ----
desktop-file-validate "$MOVED/share/applications/$APP_ID.desktop" >"$SCRATCH/desktop.log" 2>&1 \
  || fail "desktop-file-validate: $(cat "$SCRATCH/desktop.log")"
appstreamcli validate --no-net "$MOVED/share/metainfo/$APP_ID.metainfo.xml" >"$SCRATCH/appstream.log" 2>&1 \
  || fail "appstreamcli validate: $(cat "$SCRATCH/appstream.log")"
man_warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$MOVED/share/man/man6/turfhold.6.gz" 2>&1 >"$SCRATCH/man.txt")"
[ -z "$man_warnings" ] || fail "man -l: $man_warnings"
for section in "THE GAME DIRECTORY" KEYS OPTIONS ENVIRONMENT; do
  grep -q "^$section" "$SCRATCH/man.txt" || fail "the manual page has no section $section"
done
for tool in turfgen turfcheck turfdump; do
  page="$MOVED/share/man/man1/$tool.1.gz"
  expect_file "$page" "manual page"
  [ -f "$page" ] || continue
  man_warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$man_warnings" ] || fail "man -l $tool.1: $man_warnings"
done

# ---- the Debian package ----
if ! cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/package" >"$SCRATCH/cpack.log" 2>&1; then
  tail -20 "$SCRATCH/cpack.log"
  fail "cpack -G DEB"
fi
DEB="$(ls "$SCRATCH"/package/turfhold_*.deb 2>/dev/null | head -1)"
if [ -z "$DEB" ]; then
  fail "no turfhold_*.deb was built"
else
  dpkg-deb -I "$DEB" >"$SCRATCH/deb-info.txt" || fail "dpkg-deb -I"
  dpkg-deb -c "$DEB" >"$SCRATCH/deb-contents.txt" || fail "dpkg-deb -c"
  depends="$(sed -n 's/^ Depends: //p' "$SCRATCH/deb-info.txt")"
  recommends="$(sed -n 's/^ Recommends: //p' "$SCRATCH/deb-info.txt")"
  for dep in libsdl2-2.0-0 libfreetype6 libpng16-16 libadplug; do
    [[ "$depends" == *"$dep"* ]] || fail "the package does not depend on $dep: $depends"
  done
  [[ "$recommends$depends" == *xfonts-shinonome* ]] || fail "the package does not bring xfonts-shinonome"
  for f in ./usr/games/turfhold ./usr/bin/turfgen ./usr/lib/turfhold/turfhold-window.so \
    ./usr/share/turfhold/dataset/save001.usr ./usr/share/applications/$APP_ID.desktop \
    ./usr/share/man/man6/turfhold.6.gz ./usr/share/icons/hicolor/256x256/apps/turfhold.png; do
    grep -q " $f\$" "$SCRATCH/deb-contents.txt" || fail "the package lacks $f"
  done
  # Everything under /usr, nothing of a player's: removing the package
  # removes exactly these files.
  outside="$(awk '{print $NF}' "$SCRATCH/deb-contents.txt" | grep -v '^\./usr/' | grep -vx '\./' | head -3)"
  [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
  mkdir -p "$SCRATCH/control" && dpkg-deb -e "$DEB" "$SCRATCH/control"
  for script in "$SCRATCH"/control/{preinst,postinst,prerm,postrm}; do
    [ -f "$script" ] || continue
    extra="$(grep -v -E '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|[[:space:]]*ldconfig|fi|)$' "$script")"
    [ -z "$extra" ] || fail "$(basename "$script") does more than run ldconfig: $extra"
  done
  # Installed into a scratch root of its own (dpkg's database in it; the
  # maintainer scripts' ldconfig a stand-in), played once, then removed: the
  # package's files go, the player's game directory stays as it was.
  ROOT_DIR="$SCRATCH/dpkg-root"
  mkdir -p "$ROOT_DIR/var/lib/dpkg/info" "$ROOT_DIR/var/lib/dpkg/updates" "$SCRATCH/stand-ins"
  touch "$ROOT_DIR/var/lib/dpkg/status" "$ROOT_DIR/var/lib/dpkg/available"
  printf '#!/bin/sh\nexit 0\n' >"$SCRATCH/stand-ins/ldconfig" && chmod +x "$SCRATCH/stand-ins/ldconfig"
  dpkg_scratch() {
    PATH="$SCRATCH/stand-ins:$PATH" dpkg --root="$ROOT_DIR" --force-script-chrootless --force-depends \
      --force-not-root --no-triggers "$@" >>"$SCRATCH/dpkg.log" 2>&1
  }
  if ! dpkg_scratch -i "$DEB"; then
    fail "dpkg -i into a scratch root: $(tail -3 "$SCRATCH/dpkg.log")"
  else
    (cd "$SCRATCH/elsewhere" && env -i PATH="$PATH" TURFHOLD_VIDEO=headless HOME="$SCRATCH/package-home" \
      TURFHOLD_SCRIPT="$SCRATCH/home-and-quit.txt" "$ROOT_DIR/usr/games/turfhold") >"$SCRATCH/package.out" 2>&1 \
      || fail "the packaged game: status $?: $(cat "$SCRATCH/package.out")"
    PACKAGE_GAME="$SCRATCH/package-home/.local/share/turfhold/game"
    expect_file "$PACKAGE_GAME/save001.usr" "the packaged game's game directory"
    (cd "$SCRATCH/package-home" && find . -type f -exec sha256sum {} + | sort) >"$SCRATCH/package-home.sums"
    dpkg_scratch -r turfhold || fail "dpkg -r in the scratch root: $(tail -3 "$SCRATCH/dpkg.log")"
    left="$(find "$ROOT_DIR/usr" -mindepth 1 2>/dev/null | head -3)"
    [ -z "$left" ] || fail "dpkg -r left files of the package: $left"
    (cd "$SCRATCH/package-home" && find . -type f -exec sha256sum {} + | sort) | cmp -s - "$SCRATCH/package-home.sums" \
      || fail "dpkg -r changed the player's game directory"
  fi

  lintian --tag-display-limit 0 "$DEB" >"$SCRATCH/lintian.log" 2>&1
  errors="$(grep '^E: ' "$SCRATCH/lintian.log")"
  [ -z "$errors" ] || fail "lintian: $errors"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures install checks failed"
  exit 1
fi
echo "The install checks hold."
