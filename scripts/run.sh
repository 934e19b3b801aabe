#!/usr/bin/env bash
# Sets up the machine, builds the game and its data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --bench-optional
cmake --preset release
cmake --build --preset release -j "$(nproc)"

if [ -x build/release/game/mervale ]; then
  exec build/release/game/mervale "$@"
fi
# Until the game exists, the framework's demo: a window with text in a bitmap font and a moving picture.
exec build/release/demo/lumo_demo
