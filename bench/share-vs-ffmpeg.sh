#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kvr-tool share against the ffmpeg command a user would otherwise type, on
# the benchmarks' three-minute recording: the same encoders and settings
# (libx264 veryfast CRF 20 4:2:0, AAC mono 48 kHz, index first), ffmpeg
# reading the recording's lossless clip. The two run in turns, five times
# each; prints every time (elapsed and processor seconds), the medians and
# the ratio of the elapsed medians last.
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

# "WALL CPU": elapsed seconds and the processor seconds used (user + system),
# which a machine busy with other work disturbs less.
timed() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

share_wall=() share_cpu=() ffmpeg_wall=() ffmpeg_cpu=()
run_share() {
  read -r wall cpu < <(timed "$bin/kvr-tool" share "$recording" "$work/share.mp4")
  share_wall+=("$wall") share_cpu+=("$cpu")
}
run_ffmpeg() {
  read -r wall cpu < <(timed ffmpeg -nostdin -y -v error -i "$lossless" -c:v libx264 -preset veryfast -crf 20 \
                         -pix_fmt yuv420p -c:a aac -ac 1 -ar 48000 -movflags +faststart "$work/ffmpeg.mp4")
  ffmpeg_wall+=("$wall") ffmpeg_cpu+=("$cpu")
}
for ((i = 1; i <= runs; i++)); do
  rm -f "$work"/*.mp4 "$work"/*.json
  # Which goes first alternates, so that neither always meets the other's
  # after-effects (page cache, a neighbour's burst of work).
  if ((i % 2)); then
    run_share
    run_ffmpeg
  else
    run_ffmpeg
    run_share
  fi
  echo "run $i: kvr-tool share ${share_wall[-1]} s (cpu ${share_cpu[-1]} s), ffmpeg ${ffmpeg_wall[-1]} s (cpu ${ffmpeg_cpu[-1]} s)"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { echo "scale=3; $1 / $2" | bc; }
share_median=$(median "${share_wall[@]}") ffmpeg_median=$(median "${ffmpeg_wall[@]}")
share_cpu_median=$(median "${share_cpu[@]}") ffmpeg_cpu_median=$(median "${ffmpeg_cpu[@]}")
echo "median: kvr-tool share $share_median s (cpu $share_cpu_median s), ffmpeg $ffmpeg_median s (cpu $ffmpeg_cpu_median s)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "cpu ratio share/ffmpeg: $(ratio "$share_cpu_median" "$ffmpeg_cpu_median")"
echo "ratio share/ffmpeg: $(ratio "$share_median" "$ffmpeg_median")"
