#!/usr/bin/env bash
# Runs one fuzz program for a bounded time on a fresh copy of its seed corpus:
#   run_fuzzer.sh PROGRAM SEEDS WORKDIR SECONDS
# Any crash, leak, timeout or broken invariant makes the program, and so this
# script, fail; the input that did it is left in WORKDIR/artifacts/.
set -euo pipefail
program=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=4096 \
  -artifact_prefix="$work/artifacts/" "$work/corpus"
