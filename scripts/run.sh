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
# Until the game exists, list the archive the build generated beside where the game will be.
exec build/release/tools/wxpak list build/release/game/data/Mervale.pak
