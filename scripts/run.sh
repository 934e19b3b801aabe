#!/usr/bin/env bash
# Sets up the machine, builds the game and its data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --bench-optional
cmake --preset release
cmake --build --preset release -j "$(nproc)"

# The game finds its data in build/release/game/data, beside it.
exec build/release/game/mervale "$@"
