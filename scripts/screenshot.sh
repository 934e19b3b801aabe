#!/usr/bin/env bash
# Shows what the program draws without a display: builds it, starts it on a private X server (Xvfb), waits,
# writes a PNG of its window and ends it in order.
#   scripts/screenshot.sh OUT.png [seconds]     (seconds to wait before the picture; 3 by default)
# The program is the game (its data beside it in build/release/game/data); its window is found by its title,
# "Mervale v" and the project's version.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUT.png [seconds]" >&2
  exit 2
fi
out=$(realpath -m "$1")
seconds=${2:-3}
case "$seconds" in
  ''|*[!0-9.]*) echo "seconds must be a number: $seconds" >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."
# Only the program (and its data) is built.
target=mervale
program=build/release/game/mervale
scripts/setup.sh --bench-optional
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target "$target" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
title="Mervale v$version"

# Inside the X server: start the program with its settings in a scratch home, wait, photograph its window by its
# title, then ask it to end (SIGTERM is a close request) and wait for it.
inner() {
  local program=$1 title=$2 seconds=$3 out=$4
  local home
  home=$(mktemp -d)
  HOME=$home XDG_DATA_HOME=$home/.local/share "$program" &
  local pid=$!
  sleep "$seconds"
  local status=0
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    echo "the program ended before the picture was taken (status $status)" >&2
    rm -rf "$home"
    return 1
  fi
  # xwd names the window by its title and fails without one (import would wait for a click instead).
  if xwd -silent -name "$title" -out "$home/window.xwd"; then
    convert "xwd:$home/window.xwd" "png24:$out"
  else
    echo "no window named \"$title\"; the whole screen instead" >&2
    import -window root "png24:$out"
  fi
  kill -TERM "$pid"
  wait "$pid" || status=$?
  rm -rf "$home"
  return "$status"
}
# xvfb-run is a POSIX shell script, whose shell drops exported bash functions: the function goes in as text.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f inner); inner \"\$@\"" inner "$program" "$title" "$seconds" "$out"
echo "$out"
