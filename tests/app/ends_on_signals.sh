#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer ends through its normal close, with exit code 0, on SIGTERM,
# SIGINT and SIGHUP.
#   ends_on_signals.sh KVR_VIEWER
set -uo pipefail
viewer=$1
export QT_QPA_PLATFORM=offscreen
failed=0
for sig in TERM INT HUP; do
  "$viewer" &
  pid=$!
  sleep 1
  kill "-$sig" "$pid"
  status=timeout
  for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  if [ "$status" = timeout ]; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
  fi
  echo "SIG$sig: exit status $status"
  [ "$status" = 0 ] || failed=1
done
exit "$failed"
