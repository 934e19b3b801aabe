#!/usr/bin/env bash
# Sets up the machine, checks the framework's layer rules and the formatting of every tracked source, builds the
# tests under AddressSanitizer and UndefinedBehaviorSanitizer and runs them (the benchmarks are built there too,
# not run), then builds the fuzz harnesses and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

scripts/check-layers.sh

# Formatting is .clang-format's: every tracked C and C++ source must already be as clang-format writes it
# (outside a git checkout, every such source outside build/).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.h' '*.hpp' '*.c' '*.cpp' | xargs -0 clang-format --dry-run --Werror
else
  find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
fi
echo "Formatting: every source is as clang-format writes it."

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

echo "All tests passed."
