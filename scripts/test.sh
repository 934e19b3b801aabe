#!/usr/bin/env bash
# Sets up the machine, builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# (the benchmarks are built there too, not run), then builds the fuzz harnesses and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

echo "All tests passed."
