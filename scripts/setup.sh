#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test, generate its data and run.
set -euo pipefail

packages=(
  libsdl2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl-dev
  libvorbis-dev libmpg123-dev libfreetype-dev
  xvfb xauth x11-apps mesa-utils imagemagick
  fonts-dejavu-core python3-pil python3-cairo
  sox libsox-fmt-all vorbis-tools lame mpg123
  cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev valgrind hyperfine
  clang libclang-rt-14-dev libpixman-1-dev
  g++ git
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
