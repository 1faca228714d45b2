#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through CTest.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_tree "$ROOT/build"
cd "$ROOT/build"
# The window tests need a display: without one they run inside a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(ncpu)"
else
  ctest --output-on-failure -j "$(ncpu)"
fi
