#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kvr-tool ended by SIGPIPE (its reader went away) while a recording is
# open leaves nothing in the temporary folder.
#   no_leftovers_on_sigpipe.sh KVR_TOOL
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
"$tool" demo "$work/card" >/dev/null || exit 1
file=$(ls "$work"/card/*.DAT | head -n 1)

# The JSON of a recording is far larger than a pipe holds.
TMPDIR="$work/tmp" "$tool" info "$file" | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
if [ "$status" -ne 141 ]; then
  echo "kvr-tool was not ended by SIGPIPE (status $status)"
  exit 1
fi

leftovers=$(ls -A "$work/tmp")
if [ -n "$leftovers" ]; then
  echo "left behind: $leftovers"
  exit 1
fi
echo "no temporary files left"
