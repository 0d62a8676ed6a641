# Shared by play.sh and test.sh: installs what the project needs from
# Debian's packages and builds the game into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libsdl2-dev libfreetype-dev libadplug-dev libpng-dev
  xfonts-shinonome librsvg2-bin python3
  googletest libgtest-dev libbenchmark-dev libclang-rt-14-dev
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
