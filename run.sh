#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo game, and plays it in a window.
# Arguments pass through to the engine; with --game DIR it plays that installation instead.
# Without a display the demo plays itself headless (demo/play.input) and leaves screenshots.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build" -DPENDRELO_TESTS=OFF -DPENDRELO_BENCH=OFF

engine="$ROOT/build/src/pendrelo"
for arg in "$@"; do
  case "$arg" in --game | --game=* | --help | --version) exec "$engine" "$@" ;; esac
done

demo_game="$ROOT/build/demo/game"
demo_home="${XDG_DATA_HOME:-$HOME/.local/share}/pendrelo-demo"
mkdir -p "$demo_home"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$engine" --game "$demo_game" --home "$demo_home" "$@"
fi

# No display: the scripted play-through writes its shots and dumps under screenshots/.
shots="$ROOT/screenshots"
rm -rf "$shots"
mkdir -p "$shots"
echo "run.sh: no display; playing the demo headless with demo/play.input"
cd "$ROOT"
"$engine" --headless --game "$demo_game" --home "$demo_home" --input "$ROOT/demo/play.input" \
  --dump "$shots/final.json" "$@"
echo "run.sh: screenshots of the play-through are in $shots/"
ls "$shots"/*.png
