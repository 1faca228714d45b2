#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through CTest.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_tree "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure -j "$(ncpu)"
