#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the viewer needs to build, run and test.
# Idempotent: does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3
  xvfb xauth fonts-ipafont-gothic
  libpulse-dev pulseaudio pulseaudio-utils
  libsoundtouch-dev   # the time-stretch of the sound away from 1x
  libmspack-dev gcab
  openbox xdotool python3-xlib   # the GUI soak (scripts/soak-gui.sh)
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libssl-dev ffmpeg
  fonts-dejavu-core   # the readout band of shared copies
  chromium mpv   # a browser and a player that check shared copies (tests/tools/share_plays_in_browser.sh)
  desktop-file-utils dpkg-dev file
  lintian appstream man-db   # the package checks (scripts/check-package.sh)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
