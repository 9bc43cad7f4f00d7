#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the viewer, puts a demo card beside it (its open dialog starts
# there) and starts it playing the card's first recording.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release
if [ ! -f build/bin/demo-card/FIRMINFO.DAT ]; then # written last
  build/bin/kvr-tool demo build/bin/demo-card
fi
exec build/bin/kvr-viewer build/bin/demo-card/0001_001.DAT
