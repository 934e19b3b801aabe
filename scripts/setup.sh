#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test, generate its data and run: with apt-get when
# run as root, else through "sudo -n" (which never waits for a password). When neither can install, it names the
# missing packages and the exact apt-get line to run, and fails.
# With --bench-optional (scripts/run.sh) the packages only the benchmarks need may stay missing: the release
# build then leaves out the benchmarks that need them.
set -euo pipefail

packages=(
  libsdl2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl-dev
  libvorbis-dev libmpg123-dev libfreetype-dev
  xvfb xauth x11-apps mesa-utils imagemagick
  # SDL's own alert box on X11 draws its text in an X core font: without these, an X server that has only its
  # built-in "fixed" (Xvfb, a bare desktop) cannot show the program's alerts at all.
  xfonts-base libx11-dev
  # The built program's test reads its window through the X protocol.
  libxcb1-dev
  fonts-dejavu-core python3-pil python3-cairo
  sox libsox-fmt-all vorbis-tools lame mpg123
  cmake ninja-build pkg-config libgtest-dev libgmock-dev valgrind hyperfine
  clang libclang-rt-14-dev clang-format lld
  g++ git
)
# Needed only by the benchmarks: Google Benchmark, pixman as the drawing benchmarks' reference and expat as the
# XML benchmark's.
bench_packages=(libbenchmark-dev libpixman-1-dev libexpat1-dev)

bench_optional=false
for arg in "$@"; do
  case "$arg" in
  --bench-optional) bench_optional=true ;;
  *)
    echo "usage: $0 [--bench-optional]" >&2
    exit 2
    ;;
  esac
done

# The packages of the arguments that are not installed.
missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

mapfile -t missing_required < <(missing_of "${packages[@]}")
mapfile -t missing_bench < <(missing_of "${bench_packages[@]}")
if ! $bench_optional; then
  missing_required+=("${missing_bench[@]}")
  missing_bench=()
fi
if [ ${#missing_required[@]} -eq 0 ] && [ ${#missing_bench[@]} -eq 0 ]; then
  exit 0
fi

# How to run apt-get: directly as root, through sudo when it needs no password, else not at all.
runner=()
can_install=true
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    runner=(sudo -n)
  else
    can_install=false
  fi
fi

# The line a person with the rights would run for these packages.
apt_line() {
  local prefix=""
  [ "$(id -u)" -ne 0 ] && prefix="sudo "
  echo "${prefix}apt-get update && ${prefix}env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $*"
}

install() {
  "${runner[@]}" apt-get update &&
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

if [ ${#missing_required[@]} -gt 0 ]; then
  if ! { $can_install && echo "Installing: ${missing_required[*]}" && install "${missing_required[@]}"; }; then
    echo >&2
    echo "Missing packages: ${missing_required[*]}" >&2
    if $can_install; then
      echo "apt-get could not install them. Install them with:" >&2
    else
      echo "Not running as root and sudo needs a password (or is missing). Install them with:" >&2
    fi
    echo "  $(apt_line "${missing_required[@]}")" >&2
    exit 1
  fi
fi

if [ ${#missing_bench[@]} -gt 0 ]; then
  if $can_install && echo "Installing (benchmarks only): ${missing_bench[*]}" && install "${missing_bench[@]}"; then
    exit 0
  fi
  echo "Benchmark packages missing: ${missing_bench[*]}; the build goes on without the benchmarks that need them." >&2
  echo "To build them as well:" >&2
  echo "  $(apt_line "${missing_bench[@]}")" >&2
fi
