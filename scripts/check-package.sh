#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what the package tells the system about itself with the system's own
# checkers, each where it is installed: the manual pages through man, the
# AppStream metadata with appstreamcli, the desktop entry with
# desktop-file-validate, and the .deb from `cpack -G DEB` with lintian, which
# must find no error and no warning. The changelog's newest entry must be the
# project's version.
# Usage: check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() {
  echo "$*"
  status=1
}

newest=$(sed -n '1s/^kvr-viewer (\([^)]*\)).*/\1/p' "$root/packaging/changelog")
[ "$newest" = "$version" ] || fail "packaging/changelog: newest entry $newest, project version $version"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

if command -v man >/dev/null; then
  for page in kvr-viewer kvr-tool; do
    file=$prefix/share/man/man1/$page.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man $page failed"
    [ -z "$warnings" ] || fail "man $page: $warnings"
    LC_ALL=C.UTF-8 man -l "$file" 2>/dev/null | grep -q "$version" || fail "man $page does not name $version"
  done
fi

if command -v appstreamcli >/dev/null; then
  for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli: $metainfo"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo: no release $version"
  done
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kvr-viewer.desktop" || fail "desktop-file-validate"
fi

if command -v lintian >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -n 1)
  if [ -n "$deb" ]; then
    dpkg-deb -f "$deb" Version | grep -qx "$version" || fail "package version is not $version"
    report=$(lintian "$deb" 2>&1 || true)
    echo "$report"
    if echo "$report" | grep -qE '^[EW]: '; then
      fail "lintian found errors or warnings"
    fi
  else
    fail "cpack made no .deb"
  fi
fi
exit $status
