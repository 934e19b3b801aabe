#!/usr/bin/env bash
# Sets up the machine, builds the game and its data, and starts it. Only the program and what its data needs are
# built: the demo and the benchmarks of the release preset wait for "cmake --build --preset release".
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --bench-optional
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target mervale

# The game finds its data in build/release/game/data, beside it.
exec build/release/game/mervale "$@"
