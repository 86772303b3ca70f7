#!/usr/bin/env bash
# Sets up, then builds with warnings as errors and runs every test twice: a
# normal build, and a build with AddressSanitizer and UndefinedBehaviorSanitizer;
# then builds the fuzz programs with clang and runs the fuzz label: each fuzz
# program for a bounded time on its seed corpus, and the out-of-memory sweep.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== normal build"
"$root/scripts/build.sh" "$root/build" -DZR_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DZR_SANITIZE=ON -DZR_WERROR=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

echo "== fuzz build"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZR_FUZZ=ON -DZR_WERROR=OFF >/dev/null
cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzzing
ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure --parallel "$jobs"
# What the fuzz label did: executions per fuzz program, failure points per scenario.
grep -hE '^(fuzz [a-z]+:|oom sweep )' "$root/build-fuzz/Testing/Temporary/LastTest.log"
