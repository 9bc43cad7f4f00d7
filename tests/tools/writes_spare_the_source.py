#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every kvr-tool command that writes a file refuses to write it over the
recording it reads, whatever name leads there (the recording's own, a hard
link, a symbolic link), and says so; the recording stays byte for byte."""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    tool = parser.parse_args().tool
    failures = []
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([tool, "demo", os.path.join(work, "card")], check=True, capture_output=True)
        card = os.path.join(work, "card")
        recording = os.path.join(card, sorted(n for n in os.listdir(card) if n.endswith(".DAT"))[0])
        before = sha(recording)
        os.link(recording, os.path.join(work, "hard"))
        os.symlink(recording, os.path.join(work, "link"))
        for target in (recording, os.path.join(work, "hard"), os.path.join(work, "link")):
            for command in (["wav", recording, target], ["frame", recording, "0", target],
                            ["jpeg", recording, "0", target], ["export", recording, target + ".mkv"],
                            ["share", recording, target + ".mp4"]):
                if command[0] in ("export", "share"):
                    os.symlink(recording, command[2])
                done = subprocess.run([tool, *command], capture_output=True, text=True, timeout=60)
                if command[0] in ("export", "share"):
                    os.remove(command[2])
                said = done.stderr.splitlines()
                if done.returncode != 1 or said[-1:] != ["保存先が元の記録データと同じファイルのため、書き込めません。"]:
                    failures.append("%s onto %s: exit %d, %s" % (command[0], target, done.returncode, done.stderr))
                if sha(recording) != before:
                    print("FAILED: %s onto %s changed the recording" % (command[0], target), *failures, sep="\n")
                    return 1
        leftovers = sorted(set(os.listdir(work)) - {"card", "hard", "link"})
        if leftovers:
            failures.append("left behind: %s" % leftovers)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
