#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the fuzz targets for a bounded time and
# every test through CTest (whose summary ends the output).
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# Every option the tests rely on is set here: run.sh configures the same tree without them.
build_tree "$ROOT/build" -DPENDRELO_TESTS=ON -DPENDRELO_BENCH=ON -DPENDRELO_SDL=ON \
  -DPENDRELO_SANITIZE=OFF -DPENDRELO_FUZZ=OFF

# The parsers' fuzz targets, each for a bounded time, when clang is at hand.
if command -v clang++ >/dev/null 2>&1; then
  build_fuzz_tree "$ROOT/build-fuzz"
  rm -rf "$ROOT/build-fuzz/corpus"
  make_fuzz_seeds "$ROOT/build/tools/pendrelo-tool" "$ROOT/build-fuzz/corpus"
  run_fuzzers "$ROOT/build-fuzz" "$ROOT/build-fuzz/corpus" 30
fi

cd "$ROOT/build"
# The window tests need a display: without one they run inside a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error -j "$(ncpu)"
else
  ctest --output-on-failure --no-tests=error -j "$(ncpu)"
fi
