#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for the given number of seconds over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

shopt -s nullglob
status=0
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  corpus="fuzz/corpus/$name"
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  # New inputs go to a scratch folder so the checked-in corpus stays as it is.
  if ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    echo "== $name: $(grep -E '^Done [0-9]+ runs' "$work/log" || echo done)"
  else
    echo "== $name: FAILED"
    tail -n 80 "$work/log"
    for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      echo "input $(basename "$a"): $(od -An -tx1 -v "$a" | head -c 2000)"
    done
    status=1
  fi
  rm -rf "$work"
done
exit $status
