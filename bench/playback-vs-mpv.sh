#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One run of the viewer's speed figures, side by side:
#   - CPU share (of one core) of the viewer and of mpv --vo=x11 playing the
#     same three-minute recording (mpv gets the same JPEG pictures and sound
#     as an MJPEG AVI) over the same 20 s, the ratio last;
#   - opening the recording against one sequential read of it;
#   - the pause between two files with the next one out of the page cache;
#   - the viewer's peak RSS while playing, with the file that follows the one
#     playing prepared in the background.
# Needs a release build (kvr-viewer, kvr-tool, kvr-bench, kvr-continuation-gap),
# Xvfb and PulseAudio; uses mpv when it is installed and says so when not.
# Installs nothing.
#   bench/playback-vs-mpv.sh [display number, default 17]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/bin"
display=":${1:-17}"
seconds=20
warmup=5
tmp=${TMPDIR:-/tmp}
recording="$tmp/kvr-bench-3min-v1.DAT"
clip="$tmp/kvr-bench-3min-v1.avi"
# The viewer plays the recording as the first of a two-file drive, so that
# the second is indexed ahead while it plays (both links to the same bytes).
drive="$tmp/kvr-bench-drive-pair-v1"

for tool in kvr-viewer kvr-tool kvr-bench kvr-continuation-gap; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build the release preset first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 2; }

# The benchmarks' recording is written by kvr-bench on its first run.
bench_ms() {
  "$bin/kvr-bench" --benchmark_filter="^$1\$" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="$1" '$1 == name || $1 == "\"" name "\"" { print $4 }'
}
open_ms=$(bench_ms BM_OpenRecording)
read_ms=$(bench_ms BM_SequentialRead)

mkdir -p "$drive"
for name in 0001_001.DAT 0001_002.DAT; do
  [ -f "$drive/$name" ] || ln "$recording" "$drive/$name" 2>/dev/null || cp "$recording" "$drive/$name"
done

have_mpv=0
if command -v mpv >/dev/null; then
  have_mpv=1
  [ -f "$clip" ] || "$bin/kvr-tool" export "$recording" "$clip" >/dev/null
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$display" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Clock ticks spent by a process so far (user + system).
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

play_side_by_side() {
  export DISPLAY="$display"
  "$bin/kvr-viewer" "$drive/0001_001.DAT" >/dev/null 2>&1 &
  local viewer=$!
  # Opening by argument shows the first picture; Space starts playback.
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$viewer" | head -1)
  sleep 2
  xdotool mousemove --window "$window" 300 200 key space
  local mpv=""
  if [ "$have_mpv" = 1 ]; then
    # Below the viewer and deaf to keys, so nothing meant for one reaches the other.
    mpv --no-config --really-quiet --vo=x11 --ao=pulse --loop --geometry=+0+1050 \
      --no-input-default-bindings --input-vo-keyboard=no "$clip" >/dev/null 2>&1 &
    mpv=$!
  fi
  sleep "$warmup"
  [ -z "$mpv" ] || kill -0 "$mpv" 2>/dev/null || { echo "mpv stopped early" >&2; mpv=""; }
  local v0 m0=0 v1 m1=0 t0 t1
  t0=$(date +%s.%N); v0=$(ticks "$viewer"); [ -n "$mpv" ] && m0=$(ticks "$mpv")
  sleep "$seconds"
  t1=$(date +%s.%N); v1=$(ticks "$viewer"); [ -n "$mpv" ] && m1=$(ticks "$mpv")
  [ -n "${KVR_BENCH_SHOT:-}" ] && import -window root "$KVR_BENCH_SHOT" 2>/dev/null || true
  local rss prepared=no
  rss=$(awk '/VmHWM/ { print $2 }' "/proc/$viewer/status")
  # The prepared file is held open by the viewer until it is taken or dropped.
  ls -l "/proc/$viewer/fd" 2>/dev/null | grep -q "$drive/0001_002.DAT" && prepared=yes
  kill "$viewer" $mpv 2>/dev/null || true
  wait "$viewer" $mpv 2>/dev/null || true
  awk -v v="$((v1 - v0))" -v m="$((m1 - m0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v rss="$rss" -v mpv="$have_mpv" \
    -v prepared="$prepared" '
    BEGIN {
      wall = t1 - t0
      vc = 100 * v / hz / wall; mc = 100 * m / hz / wall
      printf "viewer CPU:         %.1f %% of one core over %.1f s\n", vc, wall
      if (mpv) printf "mpv --vo=x11 CPU:   %.1f %% of one core over the same time\n", mc
      else     printf "mpv:                not installed, nothing to compare with\n"
      printf "viewer peak RSS:    %.1f MB (next file prepared: %s)\n", rss / 1024, prepared
      if (mpv && mc > 0) printf "viewer / mpv CPU:   %.2f\n", vc / mc
    }'
}

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
QT_QPA_PLATFORM=xcb "$here/scripts/with-pulseaudio.sh" bash -c "$(declare -f play_side_by_side ticks); \
  bin='$bin' recording='$recording' drive='$drive' clip='$clip' display='$display' have_mpv=$have_mpv \
  warmup=$warmup seconds=$seconds hz=$hz; play_side_by_side" 2>/dev/null | tee "$tmp/kvr-bench-play.txt" | grep -v 'viewer / mpv' || true
gap=$(QT_QPA_PLATFORM=offscreen "$here/scripts/with-pulseaudio.sh" "$bin/kvr-continuation-gap" 2>&1 | tail -1)
awk -v o="$open_ms" -v r="$read_ms" 'BEGIN { printf "open / read:        %.2f (%.1f ms / %.1f ms)\n", o / r, o, r }'
echo "$gap"
echo "load after the run:  $(cut -d' ' -f1-3 /proc/loadavg)"
grep 'viewer / mpv' "$tmp/kvr-bench-play.txt" || true
