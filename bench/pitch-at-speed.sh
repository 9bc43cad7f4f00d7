#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pitch kept away from 1x: a recording of a steady tone is played by the
# viewer's player (kvr-tone-at-speed) at 1x, 2x and 0.5x into the null sink of
# a private PulseAudio, recorded from the sink's monitor with parec, and the
# dominant frequency of each recording is printed with its ratio to 1x.
# Needs a release build; installs nothing.
#   bench/pitch-at-speed.sh [tone Hz, default 600]   (KVR_KEEP=1 keeps the recordings)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/bin"
tone=${1:-600}
[ -x "$bin/kvr-tone-at-speed" ] || { echo "missing $bin/kvr-tone-at-speed: build the release preset first" >&2; exit 2; }
command -v parec >/dev/null || { echo "parec (pulseaudio-utils) is needed" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kvr-pitch-XXXXXX")
trap '[ -n "${KVR_KEEP:-}" ] || rm -rf "$work"' EXIT

record_all() {
  for speed in 1 2 0.5; do
    parec --device=@DEFAULT_MONITOR@ --format=s16le --rate=16000 --channels=1 --raw >"$work/$speed.raw" &
    local recorder=$!
    sleep 0.5
    QT_QPA_PLATFORM=offscreen "$bin/kvr-tone-at-speed" "$tone" "$speed"
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
  done
}
export -f record_all
bin="$bin" tone="$tone" work="$work" "$here/scripts/with-pulseaudio.sh" bash -c record_all

# The strongest frequency over a second from the middle of the loud part:
# a coarse Goertzel scan, then a fine one about its peak.
python3 - "$work" "$tone" <<'PY'
import array, math, sys
work, tone = sys.argv[1], float(sys.argv[2])
rate = 16000

def power(x, f):
    w = 2 * math.pi * f / rate
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + c * s1 - s2, s1
    return s1 * s1 + s2 * s2 - c * s1 * s2

def dominant(path):
    x = array.array('h')
    with open(path, 'rb') as f:
        x.frombytes(f.read())
    block = rate // 100
    loud = [i for i in range(0, len(x) - block, block) if max(map(abs, x[i:i + block])) > 1000]
    if not loud:
        return 0.0
    mid = (loud[0] + loud[-1]) // 2
    seg = x[max(0, mid - rate // 2): mid + rate // 2]
    best = max(range(50, 4000, 5), key=lambda f: power(seg, f))
    return max((best - 5 + k / 10 for k in range(101)), key=lambda f: power(seg, f))

base = None
for speed in ('1', '2', '0.5'):
    f = dominant(f"{work}/{speed}.raw")
    base = base or f
    print(f"tone {tone:.0f} Hz at {speed}x: dominant {f:.1f} Hz, {100 * (f / base - 1):+.2f} % against 1x")
PY
