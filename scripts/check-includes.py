#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when the folders of src/ include each other in a cycle, or when a
layer reaches up: only ui/ and app/ hold windows, so no other folder includes
a QtWidgets header or a header of ui/; and a panel never includes the main
window. Folders are compared as they hold code: ui/panels and ui/main are two
folders, ui/framework a third.

Usage: scripts/check-includes.py [SRC_DIR] [--qt-widgets-headers DIR]
DIR is Qt's QtWidgets include folder; without it the usual places are tried."""

import argparse
import glob
import os
import re
import sys

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.MULTILINE)
QT_WIDGETS_GUESSES = ("/usr/include/*/qt6/QtWidgets", "/usr/include/qt6/QtWidgets", "/usr/local/include/qt6/QtWidgets")


def has_windows(folder):
    return folder == "app" or folder.startswith(("app/", "ui/"))


FORBIDDEN = [
    (lambda a: not has_windows(a), lambda b: b.startswith("ui/"), "only ui/ and app/ include the UI"),
    (lambda a: a == "ui/panels", lambda b: b == "ui/main", "a panel never includes the main window"),
]


def widgets_header_names(folder):
    if folder is None:
        found = [path for guess in QT_WIDGETS_GUESSES for path in glob.glob(guess)]
        if not found:
            sys.exit("check-includes: QtWidgets headers not found; pass --qt-widgets-headers")
        folder = found[0]
    names = set(os.listdir(folder))
    if "QWidget" not in names:
        sys.exit(f"check-includes: {folder} holds no QtWidgets headers")
    return names


def is_widgets_header(included, widgets):
    if included == "QtWidgets" or included.startswith("QtWidgets/"):
        return True
    return "/" not in included and included in widgets


def scan(src, widgets):
    """The folders holding code, the folder-to-folder includes (with one
    example each) and the QtWidgets includes outside the UI."""
    sources = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                sources.append((os.path.relpath(root, src), os.path.join(root, name)))
    folders = {here for here, _ in sources}
    edges = {}
    widget_includes = []
    for here, path in sources:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        where = os.path.relpath(path, src)
        for included in QUOTED.findall(text):
            target = os.path.dirname(included)
            if target in folders and target != here:
                edges.setdefault(here, {}).setdefault(target, f"{where} -> {included}")
        if not has_windows(here):
            widget_includes += [f"{where} -> <{included}>" for included in ANGLED.findall(text)
                                if is_widgets_header(included, widgets)]
    return folders, edges, widget_includes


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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--qt-widgets-headers")
    args = parser.parse_args()
    folders, edges, widget_includes = scan(args.src, widgets_header_names(args.qt_widgets_headers))
    problems = [f"only ui/ and app/ include QtWidgets: {where}" for where in widget_includes]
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
        print(f"includes: {len(folders)} folders, no cycle, windows only in ui/ and app/")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
