#!/usr/bin/env bash
# The long fuzz campaign, run by hand (test.sh only gives each target 30 s): every target of the
# fuzz tree in turn, one at a time and at the lowest priority, until it has run MAX_RUNS inputs
# or SECONDS have passed. Prints a table of executions, time and findings per target; what a
# target finds is left beside its log in the fuzz tree.
#
#   scripts/fuzz_campaign.sh [SECONDS_PER_TARGET] [MAX_RUNS] [TARGET...]
#
# Builds the fuzz tree when missing and makes the seeds with the Release tree's pendrelo-tool
# (build/), so build the Release tree first.
#
# FUZZ_TREE names another fuzz tree (one kept apart from the tree being worked on, so rebuilding
# that one does not change the programs under a long campaign); FUZZ_LANES runs that many targets
# at a time (1 by default); FUZZ_TIMEOUT is the seconds one input may take (10). On a loaded
# machine a stall of the whole process can pass for a slow input: rerun a timeout's input alone
# before counting it as a finding.
source "$(dirname "$0")/common.sh"

seconds="${1:-300}"
runs="${2:-10000000}"
shift $(($# < 2 ? $# : 2))
tree="${FUZZ_TREE:-$ROOT/build-fuzz}"
lanes="${FUZZ_LANES:-1}"
timeout="${FUZZ_TIMEOUT:-10}"
corpus="$tree/campaign-corpus"

[ -x "$tree/fuzz/fuzz_lzss" ] || build_fuzz_tree "$tree"
if [ ! -d "$corpus" ]; then
  make_fuzz_seeds "${PENDRELO_TOOL:-$ROOT/build/tools/pendrelo-tool}" "$corpus"
fi
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for target in "$tree"/fuzz/fuzz_*; do [ -x "$target" ] && targets+=("$(basename "$target")"); done
fi

# fuzz_target NAME: one target for its time, then its row of the table.
fuzz_target() {
  local name="$1" log="$tree/$1.campaign.log" start status=0 elapsed executed found
  mkdir -p "$corpus/$name"
  start=$(date +%s)
  # An input that runs past the timeout or takes 2 GB is a finding; the run stops there,
  # keeping the input.
  nice -n 19 "$tree/fuzz/$name" -runs="$runs" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$tree/$name-" "$corpus/$name" >"$log" 2>&1 || status=$?
  elapsed=$(($(date +%s) - start))
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if ((status == 0)); then
    found=none
  else
    found="$(grep -m 1 -E 'ERROR: |runtime error|SUMMARY' "$log" || echo "exit $status") ($log)"
  fi
  printf '%-20s %12s %8s %8s  %s\n' "$name" "${executed:-?}" "$elapsed" \
    "$((${executed:-0} / (elapsed > 0 ? elapsed : 1)))" "$found"
}

printf '%-20s %12s %8s %8s  %s\n' target executions seconds exec/s findings
running=0
for name in "${targets[@]}"; do
  if ((running >= lanes)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_target "$name" &
  running=$((running + 1))
done
wait
