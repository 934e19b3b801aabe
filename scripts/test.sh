#!/usr/bin/env bash
# Sets up the machine, checks the framework's layer rules and the formatting of every tracked source, builds the
# tests, the benchmarks and the fuzz harnesses with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# checks that every source the build compiles in a unity batch or against a precompiled header also compiles on its
# own, runs the tests and each benchmark program once, briefly (CTest's bench/<program>), then runs each fuzz harness
# for a bounded time.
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

# One build serves the tests, the benchmarks and the fuzz harnesses. CTest runs each test program's cases in a few
# processes, and every benchmark once with the fewest iterations; every case or benchmark that fails, crashes or hangs
# is named with the command that runs it alone.
cmake --preset ci
cmake --build --preset ci -j "$jobs"

# The build compiles most sources in unity batches and the tests against a precompiled header, which would hide a
# file that does not include what it uses: each such file must also compile on its own, as the dev build compiles it
# (syntax checking only; a file that passed is checked again only when it or a header it reads changes).
scripts/check-includes.py build/ci "$jobs"

ctest --preset ci -j "$jobs"

# The harnesses run side by side, one per core, each for the same time as alone. Each group's report is shown
# once it is done.
harnesses=()
for src in fuzz/*_fuzz.cpp; do
  harnesses+=("$(basename "$src" .cpp)")
done
logs=$(mktemp -d)
pids=()
for ((g = 0; g < jobs; ++g)); do
  group=()
  for ((i = g; i < ${#harnesses[@]}; i += jobs)); do
    group+=("${harnesses[i]}")
  done
  [ ${#group[@]} -eq 0 ] && continue
  MERVALE_FUZZ_BUILT=1 scripts/fuzz.sh "${FUZZ_SECONDS:-10}" 1 "${group[@]}" >"$logs/$g" 2>&1 &
  pids+=($!)
done
fuzz_status=0
for ((g = 0; g < ${#pids[@]}; ++g)); do
  wait "${pids[g]}" || fuzz_status=1
done
cat "$logs"/*
rm -rf "$logs"
[ $fuzz_status -eq 0 ] || { echo "Fuzzing found a failing input (above)."; exit 1; }

echo "All tests passed."
