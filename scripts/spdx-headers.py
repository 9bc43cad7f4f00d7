#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the licence's SPDX line at the head of every source file and script
of the repository (after a #! line), or with --check only lists the files
that lack it and fails. Running it twice changes nothing the second time.

Usage: spdx-headers.py [--check] [REPOSITORY]"""

import pathlib
import subprocess
import sys

LICENCE = "GPL-3.0-or-later"
SLASH_COMMENTS = {".cpp", ".h", ".c", ".inc"}
HASH_COMMENTS = {".py", ".sh", ".cmake"}
HASH_NAMES = {"CMakeLists.txt"}


def comment_for(path):
    """The comment leader the file takes, or None for files that are not
    sources or scripts."""
    if path.suffix in SLASH_COMMENTS:
        return "//"
    if path.suffix in HASH_COMMENTS or path.name in HASH_NAMES:
        return "#"
    if not path.suffix and path.is_file():
        with open(path, "rb") as f:
            if f.read(2) == b"#!":
                return "#"
    return None


def tracked_files(root):
    listing = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode()
    return [root / name for name in listing.split("\0") if name]


def with_header(text, leader):
    line = f"{leader} SPDX-License-Identifier: {LICENCE}\n"
    lines = text.splitlines(keepends=True)
    at = 1 if lines and lines[0].startswith("#!") else 0
    if len(lines) > at and "SPDX-License-Identifier:" in lines[at]:
        return text
    return "".join(lines[:at] + [line] + lines[at:])


def main():
    arguments = sys.argv[1:]
    check = "--check" in arguments
    arguments = [a for a in arguments if a != "--check"]
    root = pathlib.Path(arguments[0] if arguments else pathlib.Path(__file__).resolve().parent.parent)
    lacking = []
    for path in tracked_files(root):
        leader = comment_for(path)
        if leader is None or not path.exists():
            continue
        text = path.read_text(encoding="utf-8")
        updated = with_header(text, leader)
        if updated == text:
            continue
        lacking.append(path.relative_to(root))
        if not check:
            path.write_text(updated, encoding="utf-8")
    if check and lacking:
        for path in lacking:
            print(f"no SPDX-License-Identifier line: {path}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
