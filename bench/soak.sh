#!/bin/sh
# The long soak: the demo played in one headless engine for HOURS of virtual time (10 unless
# given), each loop through the movie, the configuration screen, the log, a save, a load, both
# branches of the choice and every transition. Fails when anything is reported, when the heap
# grows after the first loops or when a picture differs from the first loop's; prints the heap
# figures and the real time taken. CTest runs the same test for a few loops only.
#
#   bench/soak.sh [HOURS] [BUILD_DIR]
#
# PENDRELO_SOAK_KEEP=DIR also writes the first loop's pictures and dumps there.
set -eu
hours=${1:-10}
build=${2:-build}
program="$build/tests/test_e2e"
if [ ! -x "$program" ]; then
  echo "soak.sh: $program is missing; build it first (cmake --build $build --target test_e2e)" >&2
  exit 2
fi
PENDRELO_SOAK_HOURS=$hours exec "$program" --gtest_filter='Soak.*'
