#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""kvr-tool settings checked from outside: the bytes on the card against the
recorder's documented layout, computed here independently."""

import argparse
import json
import os
import stat
import subprocess
import sys
import tempfile

HEADER = bytes.fromhex("00010402FFFFFFF8")


def record(key, *value):
    body = key.to_bytes(2, "big") + bytes(value) + b"\xFF" * (5 - len(value))
    check = 0
    for b in body:
        check ^= b
    return body + bytes([check])


def run(tool, *args):
    return subprocess.run([tool, "settings", *args], capture_output=True, text=True, timeout=20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    tool = parser.parse_args().tool
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as card:
        drec = os.path.join(card, "DREC.INI")

        shown = run(tool, "show", card)
        expect(shown.returncode == 0 and json.loads(shown.stdout) == {"drec": None, "firminfo": None},
               "show on an empty card: " + shown.stdout)

        reset = run(tool, "reset", card)
        standard = HEADER + record(0x0306, 0x00) + record(0x0801, 0x00, 0x45) + record(0x0802, 0x01, 0x00) \
            + record(0x0803, 0x02, 0x00) + record(0x0804, 0x00, 0x40)
        expect(reset.returncode == 0 and reset.stdout.strip() == "設定ファイルを書き込みました。", "reset: " + reset.stderr)
        expect(open(drec, "rb").read() == standard, "reset bytes")
        expect(os.stat(drec).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH) == 0, "reset leaves it read-only")

        # The caller's records in the order buzzer, mode, clock, then the old ones.
        done = run(tool, "set", card, "--clock", "2011-03-15 08:30", "--mode", "long", "--buzzer", "on")
        expect(done.returncode == 0, "set: " + done.stderr)
        expected = HEADER + record(0x0306, 0x01) + record(0x1801, 0x00) \
            + record(0x0101, 0x11, 0x03, 0x15, 0x08, 0x30) + standard[16:]
        expect(open(drec, "rb").read() == expected, "set bytes")

        with open(os.path.join(card, "FIRMINFO.DAT"), "wb") as f:
            f.write(b"\x00" * 16 + HEADER + record(0x0306, 0x05) + b"\x01\x02")
        shown = json.loads(run(tool, "show", card).stdout)
        expect(shown["drec"] == [r.hex().upper() for r in (expected[i:i + 8] for i in range(8, len(expected), 8))],
               "show drec: %s" % shown["drec"])
        expect(shown["firminfo"] == [record(0x0306, 0x05).hex().upper()], "show firminfo: %s" % shown["firminfo"])

        before = open(drec, "rb").read()
        for args, code in ((["--clock", "2100-01-01 00:00"], 1), (["--clock", "2011-02-30 08:30"], 1),
                           (["--mode", "fast"], 2), (["--buzzer"], 2), ([], 2), (["--buzzer", "on", "--buzzer", "off"], 2)):
            refused = run(tool, "set", card, *args)
            expect(refused.returncode == code, "set %s gave %d" % (args, refused.returncode))
        expect(open(drec, "rb").read() == before, "refused settings leave the card alone")
        refused = run(tool, "set", os.path.join(card, "missing"), "--buzzer", "on")
        expect(refused.returncode == 1 and refused.stderr.strip() == "設定ファイルを書き込めません。",
               "a missing folder: " + refused.stderr)

        os.remove(os.path.join(card, "FIRMINFO.DAT"))
        os.mkfifo(os.path.join(card, "FIRMINFO.DAT"))
        shown = run(tool, "show", card)
        expect(json.loads(shown.stdout)["firminfo"] is None, "a FIFO reads as unreadable, without waiting")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
