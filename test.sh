#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through CTest.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_tree "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure -j "$(ncpu)"

# The parsers' fuzz targets, each for a bounded time, when clang is at hand.
if command -v clang++ >/dev/null 2>&1; then
  build_fuzz_tree "$ROOT/build-fuzz"
  rm -rf "$ROOT/build-fuzz/corpus"
  make_fuzz_seeds "$ROOT/build/tools/pendrelo-tool" "$ROOT/build-fuzz/corpus"
  run_fuzzers "$ROOT/build-fuzz" "$ROOT/build-fuzz/corpus" 30
fi
