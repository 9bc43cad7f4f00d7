#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kvr-tool settings on a real FAT32 card image mounted through FUSE: the file
# is written, the tool says it could not be made read-only (FUSE answers
# ENOSYS), a termination signal in the middle of a write leaves nothing, and
# fsck.fat and mtools, which we did not write, find the card sound.
# Skipped (77) without root, FUSE, fusefat, dosfstools, mtools or strace.
#   settings_on_fat.sh KVR_TOOL
set -uo pipefail
tool=$1
for program in fusefat fusermount mkfs.vfat fsck.fat mdir mcopy strace; do
  command -v "$program" >/dev/null || { echo "no $program: skipped"; exit 77; }
done
[ "$(id -u)" = 0 ] && [ -c /dev/fuse ] || { echo "needs root and /dev/fuse: skipped"; exit 77; }

work=$(mktemp -d)
card=$work/card
trap 'fusermount -u "$card" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$card"
truncate -s 40M "$work/card.img"
mkfs.vfat -F 32 "$work/card.img" >/dev/null
# In the foreground, so that unmounting can wait until the image is written.
fusefat -f -o rw+ "$work/card.img" "$card" >/dev/null 2>&1 &
fat=$!
for _ in $(seq 1 50); do
  mountpoint -q "$card" && break
  sleep 0.1
done
mountpoint -q "$card" || { echo "fusefat cannot mount: skipped"; exit 77; }

failed=0
fail() { echo "FAILED: $*"; failed=1; }

"$tool" settings set "$card" --buzzer on --clock "2011-03-15 08:30" >"$work/out" 2>"$work/err" || fail "set exited $?"
[ "$(cat "$work/out")" = "設定ファイルを書き込みました。" ] || fail "stdout: $(cat "$work/out")"
[ "$(sed -n 1p "$work/err")" = "読み取り専用にできませんでした。" ] &&
  [ "$(sed -n 3p "$work/err")" = "Function not implemented" ] || fail "stderr: $(cat "$work/err")"

for sig in INT TERM HUP; do
  (strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIG$sig \
    "$tool" settings set "$card" --buzzer off >/dev/null 2>&1; true) 2>/dev/null
  [ "$(ls -A "$card")" = "DREC.INI" ] || fail "SIG$sig left: $(ls -A "$card")"
done

fusermount -u "$card"
wait "$fat"
fsck.fat -n "$work/card.img" >"$work/fsck" 2>&1 || fail "fsck.fat: $(cat "$work/fsck")"
names=$(mdir -i "$work/card.img" -b ::)
[ "$names" = "::/DREC.INI" ] || fail "on the card: $names"
expected=00010402fffffff8030601ffffffff04010111031508303f
[ "$(mcopy -i "$work/card.img" ::/DREC.INI - | xxd -p | tr -d '\n')" = "$expected" ] || fail "DREC.INI bytes"
[ "$failed" = 0 ] && echo "DREC.INI written on FAT32, said to be writable, no temporary file left"
exit "$failed"
