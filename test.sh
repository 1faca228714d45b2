#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the fuzz targets for a bounded time, every
# test under AddressSanitizer and UBSan, then every test of the plain build (whose CTest summary
# ends the output).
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

# The same engine and tests with AddressSanitizer and UBSan in a tree of their own; no
# benchmarks or fuzzers there, to keep its build short.
build_tree "$ROOT/build-sanitize" -DPENDRELO_TESTS=ON -DPENDRELO_BENCH=OFF -DPENDRELO_SDL=ON \
  -DPENDRELO_SANITIZE=ON -DPENDRELO_FUZZ=OFF
sanitized=0
(sanitizer_env && run_ctest "$ROOT/build-sanitize") || sanitized=$?

plain=0
run_ctest "$ROOT/build" || plain=$?
if ((sanitized)); then
  failed_output "$ROOT/build-sanitize" >&2
  echo "Tests failed under AddressSanitizer and UBSan: see the build-sanitize run above." >&2
fi
if ((plain)); then
  failed_output "$ROOT/build" >&2
  echo "Tests of the plain build failed: see its run above." >&2
fi
((sanitized || plain)) && exit 1
exit 0
