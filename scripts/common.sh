# Shared by run.sh and test.sh: install what is missing, then configure and build a tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the engine, its tools and its tests are built from.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-ipafont
  libpng-dev zlib1g-dev nlohmann-json3-dev)
TEST_PACKAGES=(libgtest-dev googletest libbenchmark-dev libpixman-1-dev
  clang libclang-rt-14-dev xvfb xauth)

install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}"
  fi
}

ncpu() { nproc 2>/dev/null || echo 2; }

# build_tree DIR [cmake options...]
build_tree() {
  local dir="$1"
  shift
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pendrelo-ccache}"
  export CCACHE_BASEDIR="$ROOT"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(ncpu)"
}
