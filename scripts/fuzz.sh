#!/usr/bin/env bash
# Builds the libFuzzer harnesses (in the ci build, which they share with the tests) and runs each in turn over its
# seed corpus.
#   scripts/fuzz.sh [SECONDS] [JOBS] [HARNESS...]
# SECONDS is the time each harness runs (default 10, the short run the tests use); JOBS is how many fuzzing
# processes a harness gets at once (default 1); naming harnesses (png_fuzz, ...) runs only those. A line per
# harness gives its runs, the edges it reached and its corpus entries. Inputs that fail are kept under
# build/fuzz/findings/<harness>/ and shown in hex.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-10}
jobs=${2:-1}
shift $(($# < 2 ? $# : 2))

# Sanitizer findings must stop the run: UndefinedBehaviorSanitizer only reports and goes on otherwise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The largest input each harness is given: room for any picture or archive of interest, several screens of text,
# and never less than twice its largest seed, so that the real files among the seeds (a level catalogue, the
# coordinates, a font descriptor) are tried whole and may grow. libFuzzer's own default is 4096 bytes.
max_len() {
  local floor=8192
  case "$1" in
    png_fuzz | jpeg_fuzz | gif_fuzz | imageheader_fuzz | imageload_fuzz) floor=65536 ;;
    archive_fuzz | wxpak_fuzz | pack_fuzz | ogg_fuzz | mp3_fuzz) floor=65536 ;;
    customer_fuzz | datasync_fuzz | demo_fuzz | descparser_fuzz | layout_fuzz | properties_fuzz | registry_fuzz | xml_fuzz)
      floor=16384
      ;;
  esac
  local largest=0
  if [ -d "fuzz/corpus/$1" ]; then
    largest=$(find "fuzz/corpus/$1" -type f -printf '%s\n' | sort -n | tail -n 1)
  fi
  echo $((2 * ${largest:-0} > floor ? 2 * ${largest:-0} : floor))
}

# MERVALE_FUZZ_BUILT=1: the caller has built them (scripts/test.sh runs several of these side by side).
if [ -z "${MERVALE_FUZZ_BUILT:-}" ]; then
  cmake --preset ci >/dev/null
  cmake --build --preset fuzz -j "$(nproc)"
fi

shopt -s nullglob
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do
    names+=("$(basename "$src" .cpp)")
  done
fi

status=0
for name in "${names[@]}"; do
  binary="$root/build/ci/fuzz/$name"
  if [ ! -x "$binary" ]; then
    echo "== $name: no such harness"
    status=1
    continue
  fi
  work=$(mktemp -d)
  findings="$root/build/fuzz/findings/$name"
  mkdir -p "$findings"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  args=(-max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=30 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$findings/")
  [ "$jobs" -gt 1 ] && args+=(-jobs="$jobs" -workers="$jobs")
  # A harness's own LeakSanitizer suppressions (a leak inside a system library, named by that library) sit beside
  # it as fuzz/<name>.lsan.supp.
  lsan=""
  [ -f "fuzz/$name.lsan.supp" ] && lsan="suppressions=$root/fuzz/$name.lsan.supp"
  # New inputs go to a scratch folder so the checked-in corpus stays as it is. With several jobs each writes
  # fuzz-<n>.log into the folder it runs in.
  mkdir "$work/corpus"
  touch "$work/started"
  if (cd "$work" && LSAN_OPTIONS="$lsan" "$binary" "${args[@]}" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1); then
    result=ok
  else
    result=FAILED
  fi
  logs=("$work"/fuzz-*.log)
  [ ${#logs[@]} -eq 0 ] && logs=("$work/log")
  # The figures once the seeds are read (INITED) and at the end of the run.
  read -r runs edges entries seedEdges seedEntries < <(awk '
    /stat::number_of_executed_units:/ { runs += $2 }
    { for (i = 1; i < NF; ++i) {
        if ($i == "cov:" && $(i + 1) + 0 > edges) edges = $(i + 1) + 0
        if ($i == "corp:" && $(i + 1) + 0 > entries) entries = $(i + 1) + 0
        if ($0 ~ /INITED/ && $i == "cov:" && $(i + 1) + 0 > seedEdges) seedEdges = $(i + 1) + 0
        if ($0 ~ /INITED/ && $i == "corp:" && $(i + 1) + 0 > seedEntries) seedEntries = $(i + 1) + 0
    } }
    END { print runs + 0, edges + 0, entries + 0, seedEdges + 0, seedEntries + 0 }' "${logs[@]}")
  echo "== $name: $result: $runs runs, $edges edges, $entries corpus entries" \
    "(seeds: $seedEdges edges, $seedEntries entries; $seconds s, $jobs jobs, max_len $(max_len "$name"))"
  if [ "$result" = FAILED ]; then
    tail -n 80 "${logs[@]}"
    find "$findings" -type f -newer "$work/started" | while read -r a; do
      echo "input $a: $(od -An -tx1 -v "$a" | head -c 2000)"
    done
    status=1
  fi
  rm -rf "$work"
done
exit $status
