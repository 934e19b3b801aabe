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
# Until the game exists, the archive packer is the most complete program: pack the data folder and list it.
out=build/release/Mervale.pak
build/release/tools/wxpak pack data "$out"
exec build/release/tools/wxpak list "$out"
