#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI soak: the viewer built with AddressSanitizer + UndefinedBehavior-
# Sanitizer, driven by random clicks, drags and keys (xdotool) for a fixed
# time over a card of generated damaged recordings, on a private X display
# with a window manager and a private sound server. Fails on any sanitizer
# report, a hang (no answer to a ping within 5 s), a file left in the
# viewer's temporary folder, or an unclean end.
#   scripts/soak-gui.sh [seconds, default 120]
# KVR_SOAK_DISPLAY picks the X display number (default 99); on failure the
# logs are kept and their folder is named.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
display_number=${KVR_SOAK_DISPLAY:-99}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake --preset asan-gui "${launcher[@]}" >/dev/null
cmake --build --preset asan-gui --target kvr-viewer

work=$(mktemp -d "${TMPDIR:-/tmp}/kvr-soak-XXXXXX")
mkdir "$work/logs" "$work/tmp"
pids=()
status=1
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "$status" -eq 0 ]; then
    rm -rf "$work"
  else
    rm -rf "$work/card" "$work/clip.dat" "$work/drive.dat" "$work/viewer"
    echo "soak: logs kept in $work/logs" >&2
  fi
}
trap cleanup EXIT

/usr/bin/python3 scripts/soak/make_card.py "$work"
# The open dialog starts in the viewer's own folder: a copy keeps the build
# folder out of its reach.
mkdir "$work/viewer"
cp build-asan-gui/bin/kvr-viewer "$work/viewer/"

Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >"$work/logs/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
openbox >"$work/logs/openbox.log" 2>&1 &
pids+=($!)
sleep 1

status=0
scripts/with-pulseaudio.sh /usr/bin/python3 scripts/soak/drive.py --viewer "$work/viewer/kvr-viewer" \
  --card "$work" --seconds "$seconds" --logs "$work/logs" --tmp "$work/tmp" || status=$?
exit "$status"
