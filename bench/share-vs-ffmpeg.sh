#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kvr-tool share against the ffmpeg command a user would otherwise type, on
# the benchmarks' three-minute recording: the same encoders and settings
# (libx264 veryfast CRF 20 4:2:0, AAC mono 48 kHz, index first), ffmpeg
# reading the recording's lossless clip. The two run in turns, five times
# each; prints every time, both medians in seconds and their ratio last.
# usage: bench/share-vs-ffmpeg.sh [runs]   (after the release build)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/bin"
runs=${1:-5}
tmp=${TMPDIR:-/tmp}
recording="$tmp/kvr-bench-3min-v1.DAT"
lossless="$tmp/kvr-bench-3min-v1.mkv"

[ -x "$bin/kvr-tool" ] || { echo "missing $bin/kvr-tool: build the release preset first" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 2; }

# The benchmarks' recording is written by kvr-bench on its first run.
if [ ! -f "$recording" ]; then
  [ -x "$bin/kvr-bench" ] || { echo "missing $bin/kvr-bench (it writes $recording)" >&2; exit 2; }
  "$bin/kvr-bench" --benchmark_filter='^BM_OpenRecording$' >/dev/null 2>&1
fi
[ -f "$lossless" ] || "$bin/kvr-tool" export "$recording" "$lossless" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

share_times=()
ffmpeg_times=()
for ((i = 1; i <= runs; i++)); do
  rm -f "$work"/*
  share_times+=("$(seconds "$bin/kvr-tool" share "$recording" "$work/share.mp4")")
  ffmpeg_times+=("$(seconds ffmpeg -nostdin -y -v error -i "$lossless" -c:v libx264 -preset veryfast -crf 20 \
                    -pix_fmt yuv420p -c:a aac -ac 1 -ar 48000 -movflags +faststart "$work/ffmpeg.mp4")")
  echo "run $i: kvr-tool share ${share_times[-1]} s, ffmpeg ${ffmpeg_times[-1]} s"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
share_median=$(median "${share_times[@]}")
ffmpeg_median=$(median "${ffmpeg_times[@]}")
echo "median: kvr-tool share $share_median s, ffmpeg $ffmpeg_median s"
echo "ratio share/ffmpeg: $(echo "scale=3; $share_median / $ffmpeg_median" | bc)"
