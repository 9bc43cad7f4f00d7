#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check on small source trees: each rule catches its breach, and
a tree that keeps the rules passes.

Usage: check_includes_test.py CHECK_INCLUDES QT_WIDGETS_HEADERS"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK, WIDGETS = sys.argv[1], sys.argv[2]

# A tree that keeps every rule: the UI includes down, nothing includes up.
SOUND = {
    "recording/Reader.h": '#include <QString>\n',
    "export/Clip.cpp": '#include "recording/Reader.h"\n#include <QImage>\n',
    "ui/framework/Window.h": '#include <QWidget>\n',
    "ui/panels/Panel.cpp": '#include "ui/framework/Window.h"\n',
    "ui/main/MainWindow.cpp": '#include "ui/panels/Panel.h"\n#include "export/Clip.h"\n#include <QMenuBar>\n',
    "app/main/main.cpp": '#include "ui/main/MainWindow.h"\n#include <QApplication>\n',
}

CASES = [
    # (what breaks the rule, files added to the sound tree, text of the complaint)
    ("a library includes a widget", {"export/Dialog.cpp": "#include <QFileDialog>\n"},
     "only ui/ and app/ include QtWidgets: export/Dialog.cpp -> <QFileDialog>"),
    ("a tool includes the widgets module", {"tools/kvr-tool/main.cpp": "#include <QtWidgets/QLabel>\n"},
     "only ui/ and app/ include QtWidgets: tools/kvr-tool/main.cpp"),
    ("a library includes a header of ui/", {"device/Settings.cpp": '#include "ui/framework/Window.h"\n'},
     "only ui/ and app/ include the UI: device/Settings.cpp -> ui/framework/Window.h"),
    ("a folder of windows outside ui/", {"restore/ui/Command.cpp": '#include "ui/framework/Window.h"\n'},
     "only ui/ and app/ include the UI: restore/ui/Command.cpp"),
    ("a panel includes the main window", {"ui/panels/Other.cpp": '#include "ui/main/MainWindow.h"\n'},
     "a panel never includes the main window"),
    ("two folders include each other", {"recording/Back.cpp": '#include "export/Clip.h"\n'},
     "folders include each other in a cycle: export -> recording -> export"),
]


def run(files):
    with tempfile.TemporaryDirectory() as src:
        for name, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w", encoding="utf-8") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, src, "--qt-widgets-headers", WIDGETS],
                              capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    def test_sound_tree_passes(self):
        result = run(SOUND)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_breach_fails_and_is_named(self):
        for what, added, complaint in CASES:
            with self.subTest(what):
                result = run({**SOUND, **added})
                self.assertEqual(result.returncode, 1)
                self.assertIn(complaint, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
