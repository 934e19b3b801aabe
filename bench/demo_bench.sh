#!/usr/bin/env bash
# The demo program's cost on a private X server without vsync: it runs for 10 seconds (or the seconds given), is
# asked to end (SIGTERM), and prints the frames it presented per second and the processor seconds it used per wall
# second. Beside it, the headless figure of the idle main loop (bench_apploop_bench's cpu_per_wall), from the same
# optimised build.
#   bench/demo_bench.sh [seconds]
set -euo pipefail
seconds=${1:-10}
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target lumo_demo bench_apploop_bench >/dev/null

run_demo() {
  local seconds=$1
  local home
  home=$(mktemp -d)
  HOME=$home XDG_DATA_HOME=$home/.local/share build/release/demo/lumo_demo &
  local pid=$!
  sleep "$seconds"
  kill -TERM "$pid"
  wait "$pid"
  rm -rf "$home"
}
# xvfb-run is a POSIX shell script, whose shell drops exported bash functions: the function goes in as text.
echo "demo on Xvfb (1024x768x24, no vsync), $seconds s:"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f run_demo); run_demo \"\$@\"" run_demo "$seconds"
echo "headless idle main loop:"
build/release/bench/bench_apploop_bench --benchmark_filter=BM_IdleCpuPerWallSecond
