#!/usr/bin/env bash
# Runs one fuzz program for a bounded time on a fresh copy of its seed corpus:
#   run_fuzzer.sh PROGRAM SEEDS WORKDIR SECONDS
# Any crash, leak, timeout or broken invariant makes the program, and so this
# script, fail; the input that did it is left in WORKDIR/artifacts/. The full
# output goes to WORKDIR/log; the last line printed sums the run up.
set -uo pipefail
program=$1 seeds=$2 work=$3 seconds=$4
name=$(basename "$seeds")
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
"$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=120 -rss_limit_mb=4096 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?
final() { grep -m1 "^stat::$1:" "$work/log" | awk '{print $2}'; }
kept=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  echo "fuzz $name: FAILED with status $status after $(final number_of_executed_units) executions; $kept input(s) kept in $work/artifacts"
  exit 1
fi
echo "fuzz $name: $(final number_of_executed_units) executions in ${seconds} s, $(final new_units_added) new inputs, 0 crashes"
