#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core libraries' tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the recording fuzzer for a while (seconds: $1, default 60), the
# settings reader's fuzzer for 20 seconds and the cabinet fuzzer for $1 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset asan
cmake --build --preset asan
scripts/with-pulseaudio.sh ctest --preset asan

cmake --preset fuzz
cmake --build --preset fuzz
corpus=$(mktemp -d)
settings_corpus=$(mktemp -d)
trap 'rm -rf "$corpus" "$settings_corpus"' EXIT
build-fuzz/bin/fuzz-recording-seed "$corpus/seed.DAT"
build-fuzz/bin/fuzz-recording -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=4096 "$corpus"
build-fuzz/bin/fuzz-settings-seed "$settings_corpus"
build-fuzz/bin/fuzz-settings -max_total_time=20 -max_len=4096 "$settings_corpus"

# The cabinet fuzzer starts from a small cabinet gcab makes.
mkdir -p "$corpus/cab-src/SUB" "$corpus/cabinets"
printf 'recorder program\n' >"$corpus/cab-src/A.BIN"
printf 'page\n' >"$corpus/cab-src/SUB/B.BIN"
(cd "$corpus/cab-src" && gcab -c -z "$corpus/cabinets/seed.cab" A.BIN SUB/B.BIN)
TMPDIR="$corpus" build-fuzz/bin/fuzz-cabinet -max_total_time="$seconds" -max_len=20000 -rss_limit_mb=4096 "$corpus/cabinets"
