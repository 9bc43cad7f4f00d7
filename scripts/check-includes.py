#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a cycle, or when a
layer reaches up: the libraries below the UI (errors, text, files, imaging,
recording, loader, playback, device, restore) never include a folder with
windows, and a panel never includes the main window. Folders are compared as they hold code: ui/panels
and ui/main are two folders, ui/framework a third.

Usage: scripts/check-includes.py [SRC_DIR]"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
BELOW_UI = {"errors", "text", "files", "imaging", "recording", "loader", "playback", "device", "restore"}
WITH_WINDOWS = ("ui/", "app", "device/dialogs", "restore/ui")
FORBIDDEN = [
    (lambda a: a in BELOW_UI, lambda b: b.startswith(WITH_WINDOWS),
     "the libraries below the UI never include the UI"),
    (lambda a: a == "ui/panels", lambda b: b == "ui/main", "a panel never includes the main window"),
]


def folder_edges(src):
    folders = set()
    edges = {}
    for root, _, files in os.walk(src):
        for name in files:
            if name.endswith((".h", ".cpp")):
                folders.add(os.path.relpath(root, src))
    for root, _, files in os.walk(src):
        here = os.path.relpath(root, src)
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as source:
                for included in INCLUDE.findall(source.read()):
                    target = os.path.dirname(included)
                    if target in folders and target != here:
                        edges.setdefault(here, {}).setdefault(target, f"{os.path.relpath(path, src)} -> {included}")
    return folders, edges


def find_cycle(folders, edges):
    state = {}
    stack = []

    def visit(folder):
        state[folder] = "open"
        stack.append(folder)
        for target in sorted(edges.get(folder, {})):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                cycle = visit(target)
                if cycle:
                    return cycle
        stack.pop()
        state[folder] = "done"
        return None

    for folder in sorted(folders):
        if folder not in state:
            cycle = visit(folder)
            if cycle:
                return cycle
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    folders, edges = folder_edges(src)
    problems = []
    for source, targets in sorted(edges.items()):
        for target, where in sorted(targets.items()):
            for applies, reaches, rule in FORBIDDEN:
                if applies(source) and reaches(target):
                    problems.append(f"{rule}: {where}")
    cycle = find_cycle(folders, edges)
    if cycle:
        steps = [edges[a][b] for a, b in zip(cycle, cycle[1:])]
        problems.append("folders include each other in a cycle: " + " -> ".join(cycle) + "\n  " + "\n  ".join(steps))
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"includes: {len(folders)} folders, no cycle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
