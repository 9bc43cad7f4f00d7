#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a fresh temporary prefix and checks what a desktop
# needs is there: both programs, a valid desktop entry, the icons, the
# manual pages, the AppStream metadata, the copyright and the changelog.
# Usage: check-install.sh BUILD_DIR DESKTOP_FILE_VALIDATE
set -euo pipefail
build=$1
validate=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
need() {
  if [ ! -e "$prefix/$1" ]; then
    echo "missing: $1"
    status=1
  fi
}
need bin/kvr-viewer
need bin/kvr-tool
need share/applications/kvr-viewer.desktop
need share/metainfo/org.kvr_viewer.KvrViewer.metainfo.xml
need share/man/man1/kvr-viewer.1.gz
need share/man/man1/kvr-tool.1.gz
need share/doc/kvr-viewer/copyright
need share/doc/kvr-viewer/changelog.gz
for size in ${KVR_ICON_SIZES:-16 24 32 48 64 256}; do
  need "share/icons/hicolor/${size}x${size}/apps/kvr-viewer.png"
done
[ -x "$prefix/bin/kvr-viewer" ] || { echo "bin/kvr-viewer is not executable"; status=1; }
"$validate" "$prefix/share/applications/kvr-viewer.desktop" || status=1
grep -qx 'Exec=kvr-viewer %f' "$prefix/share/applications/kvr-viewer.desktop" || { echo "Exec line"; status=1; }
exit $status
