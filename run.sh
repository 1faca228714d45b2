#!/usr/bin/env bash
# Installs what is missing, builds, and starts the engine in a window (arguments pass through).
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build" -DPENDRELO_TESTS=OFF -DPENDRELO_BENCH=OFF

has_game=0
for arg in "$@"; do
  case "$arg" in --game | --game=* | --help | --version) has_game=1 ;; esac
done
if [ "$has_game" -eq 0 ]; then
  echo "run.sh: no demo title is built yet; give the game folder: ./run.sh --game DIR" >&2
  exit 2
fi
exec "$ROOT/build/src/pendrelo" "$@"
