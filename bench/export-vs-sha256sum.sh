#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One run of the lossless export's cost against checking it:
#   kvr-tool export FILE OUT.mkv (both SHA-256 values, the sync and the
#   manifest included) against sha256sum FILE OUT.mkv on the same files, both
#   with the files in the page cache, the median of five runs each (the two
#   taken in turn, so that both see the same machine), and their ratio.
# FILE is the benchmarks' three-minute drive (written by kvr-bench on its
# first run). Given another kvr-tool (an earlier build), it is measured in
# the same run and the same way, for a before and after.
# Needs a release build (kvr-tool, kvr-bench). Installs nothing.
#   bench/export-vs-sha256sum.sh [OTHER-KVR-TOOL]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/bin"
tmp=${TMPDIR:-/tmp}
recording="$tmp/kvr-bench-3min-v1.DAT"
runs=${KVR_BENCH_RUNS:-5}
other=${1:-}

[ -x "$bin/kvr-tool" ] || { echo "missing $bin/kvr-tool: build the release preset first" >&2; exit 2; }
[ -z "$other" ] || [ -x "$other" ] || { echo "not a program: $other" >&2; exit 2; }
if [ ! -f "$recording" ]; then
  [ -x "$bin/kvr-bench" ] || { echo "missing $bin/kvr-bench: build the release preset first" >&2; exit 2; }
  "$bin/kvr-bench" --benchmark_filter='^BM_SequentialRead$' >/dev/null
fi
out=$(mktemp -d "$tmp/kvr-bench-export.XXXXXX")
trap 'rm -rf "$out"' EXIT
clip="$out/clip.mkv"

# Milliseconds of one run of a command, its output dropped.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The manifest must name the bytes sha256sum sees, or the figures mean nothing.
check_manifest() {
  local sums
  sums=$(sha256sum "$recording" "$clip" | awk '{ print $1 }' | tr '\n' ' ')
  local named
  named=$(python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["sourceSha256"], m["clipSha256"], "")' \
          "$clip.json")
  [ "$sums" = "$named" ] || { echo "$1: the manifest's SHA-256 values are not the files'" >&2; exit 1; }
}

tools=("$bin/kvr-tool")
[ -z "$other" ] || tools+=("$other")
declare -A export_runs
sum_runs=()
for tool in "${tools[@]}"; do
  "$tool" export "$recording" "$clip" >/dev/null # the files into the page cache
  check_manifest "$tool"
done
for _ in $(seq "$runs"); do
  for tool in "${tools[@]}"; do
    export_runs[$tool]+="$(wall_ms "$tool" export "$recording" "$clip") "
  done
  sum_runs+=("$(wall_ms sha256sum "$recording" "$clip")")
done

sum_ms=$(median "${sum_runs[@]}")
echo "three-minute recording $(( $(stat -c %s "$recording") / 1000000 )) MB, clip $(( $(stat -c %s "$clip") / 1000000 )) MB," \
     "page cache warm, median of $runs, $(nproc) cores:"
echo "  sha256sum FILE OUT.mkv           $sum_ms ms   (runs: ${sum_runs[*]})"
for tool in "${tools[@]}"; do
  # shellcheck disable=SC2086 # the runs are one word each
  ms=$(median ${export_runs[$tool]})
  echo "  kvr-tool export FILE OUT.mkv     $ms ms   (runs: ${export_runs[$tool]% }) $tool"
  awk -v e="$ms" -v s="$sum_ms" 'BEGIN { printf "  ratio export / sha256sum         %.2f (goal at most 0.75)\n", e / s }'
done
