#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a card folder of damaged recordings for the GUI soak, plus a few
hostile files beside it.

    make_card.py OUT_DIR [--seed N]

OUT_DIR/card/       recorder-named files: clean ones, randomly damaged ones, a
                    small file whose many sound gaps once made gigabytes of
                    sound, a file header alone, a file cut short
OUT_DIR/drive.dat   a FIFO nobody writes to (opened alone, it must not hang)
OUT_DIR/clip.dat    a clean recording under another name (opened alone)
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "conformance"))
from recording_factory import Builder, date_bytes, random_case, random_recording, tone  # noqa: E402

GRID_SPAN_MS = 1_071_000  # just under what 30000 slots show


def many_sound_gaps(rng):
    """160 sound records, each gap within the grid, together far beyond it."""
    b = random_recording(rng, pictures=50, with_sound=False, start_counter=0)
    for i in range(160):
        b.sound(i * GRID_SPAN_MS, tone(4096, i))
    return b.data()


def recordings(rng):
    for _ in range(4):
        yield random_recording(rng, pictures=rng.randrange(300, 900)).data()
    seed = rng.randrange(1 << 30)
    for i in range(7):
        yield random_case(seed + i).data
    yield many_sound_gaps(rng)
    yield Builder(date_bytes(2010, 5, 2, 9, 0, 0)).data()  # no records: cannot be read
    clean = random_recording(rng, pictures=400).data()
    yield clean[:rng.randrange(8192, len(clean))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=14)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    card = os.path.join(args.out, "card")
    os.makedirs(card, exist_ok=True)
    for n, data in enumerate(recordings(rng), start=1):
        with open(os.path.join(card, f"{n:04d}_001.DAT"), "wb") as f:
            f.write(data)
    with open(os.path.join(args.out, "clip.dat"), "wb") as f:
        f.write(random_recording(rng, pictures=300).data())
    fifo = os.path.join(args.out, "drive.dat")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)


if __name__ == "__main__":
    main()
