#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A shared copy plays in a real browser: Debian's chromium, headless, loads
# it in a <video> element and reports what it found. The copy must reach
# readyState 2 or more (a frame decoded), be 640 pixels wide, last the
# range within one frame, and play() must resolve.
# usage: share_plays_in_browser.sh KVR-TOOL [CHROMIUM]
set -euo pipefail

tool=$1
browser=${2:-$(command -v chromium || true)}
if [ -z "$browser" ]; then
  echo "chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" demo "$work/card" >/dev/null
from=3.5
to=9
"$tool" share "$work/card/0001_002.DAT" "$work/copy.mp4" --from "$from" --to "$to" >/dev/null

cat >"$work/page.html" <<'HTML'
<!DOCTYPE html>
<html><body>
<video id="v" src="copy.mp4" muted preload="auto"></video>
<pre id="result">pending</pre>
<script>
const v = document.getElementById('v');
const out = document.getElementById('result');
const report = (played) => {
  out.textContent = 'readyState=' + v.readyState + ' videoWidth=' + v.videoWidth +
                    ' duration=' + v.duration + ' played=' + played;
};
v.addEventListener('error', () => { out.textContent = 'error=' + (v.error ? v.error.code : '?'); });
v.addEventListener('loadeddata', () => {
  v.play().then(() => report('resolved'), (e) => report('rejected:' + e.name));
});
</script>
</body></html>
HTML

dom=$("$browser" --headless=new --no-sandbox --disable-gpu --autoplay-policy=no-user-gesture-required \
        --allow-file-access-from-files --virtual-time-budget=5000 --dump-dom "file://$work/page.html" 2>/dev/null)
line=$(printf '%s\n' "$dom" | sed -n 's/.*<pre id="result">\([^<]*\)<\/pre>.*/\1/p')
echo "chromium: $line"

python3 - "$line" "$from" "$to" <<'PY'
import sys
line, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
slots_per_second = 28
# the range's slots: those whose start lies in [from, to)
import math
slots = math.ceil(end * slots_per_second - 1e-9) - math.ceil(start * slots_per_second - 1e-9)
expected = slots / slots_per_second
problems = []
if "readyState" not in fields:
    problems.append("the page reported nothing usable: %r" % line)
else:
    if int(fields["readyState"]) < 2:
        problems.append("readyState %s < 2" % fields["readyState"])
    if int(fields["videoWidth"]) != 640:
        problems.append("videoWidth %s, not 640" % fields["videoWidth"])
    if abs(float(fields["duration"]) - expected) > 1 / slots_per_second:
        problems.append("duration %s, not %.4f within one frame" % (fields["duration"], expected))
    if fields.get("played") != "resolved":
        problems.append("play() %s" % fields.get("played"))
for p in problems:
    print("FAILED:", p)
sys.exit(1 if problems else 0)
PY
