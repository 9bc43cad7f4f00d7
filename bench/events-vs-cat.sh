#!/usr/bin/env bash
# One run of the event list's cost against reading the card's bytes:
#   kvr-tool events over a folder of 60 three-minute recordings, against
#   cat of the same files to /dev/null, both with the files in the page cache
#   (best of five runs each), and their ratio.
# The 60 recordings are hard links to the benchmarks' three-minute drive
# (written by kvr-bench on its first run), so the page cache holds them in
# 130 MB instead of 7.7 GB; each is still opened and read as its own file.
# Needs a release build (kvr-tool, kvr-bench). Installs nothing.
#   bench/events-vs-cat.sh
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/bin"
tmp=${TMPDIR:-/tmp}
recording="$tmp/kvr-bench-3min-v1.DAT"
card="$tmp/kvr-bench-events-60-v1"
runs=5

[ -x "$bin/kvr-tool" ] || { echo "missing $bin/kvr-tool: build the release preset first" >&2; exit 2; }
if [ ! -f "$recording" ]; then
  [ -x "$bin/kvr-bench" ] || { echo "missing $bin/kvr-bench: build the release preset first" >&2; exit 2; }
  "$bin/kvr-bench" --benchmark_filter='^BM_SequentialRead$' >/dev/null
fi
mkdir -p "$card"
for i in $(seq 1 60); do
  name=$(printf '0001_%03d.DAT' "$i")
  [ -f "$card/$name" ] || ln "$recording" "$card/$name" 2>/dev/null || cp "$recording" "$card/$name"
done

# The best wall time of $runs runs of a command, in milliseconds.
best_ms() {
  local best=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

cat "$card"/*.DAT >/dev/null # into the page cache
events=$("$bin/kvr-tool" events "$card" | grep -o '"firstFrame"' | wc -l)
cat_ms=$(best_ms sh -c "cat '$card'/*.DAT")
events_ms=$(best_ms "$bin/kvr-tool" events "$card")
bytes=$(( $(stat -c %s "$recording") * 60 ))

echo "60 three-minute recordings, $(( bytes / 1000000 )) MB, $events events, page cache warm, best of $runs:"
echo "  cat DIR/*.DAT > /dev/null   $cat_ms ms"
echo "  kvr-tool events DIR          $events_ms ms"
awk -v e="$events_ms" -v c="$cat_ms" 'BEGIN { printf "  ratio events / cat           %.2f (goal at most 1.0, ideally 0.3)\n", e / c }'
