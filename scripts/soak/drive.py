#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the viewer like a careless and hostile user for a fixed time:
random clicks, drags and keys through xdotool, and now and then a file typed
into the open dialog (a recording of the card, a FIFO, a folder, a file that
is not there). After every action the viewer must answer a _NET_WM_PING
within 5 s, or it counts as hung.

    drive.py --viewer BIN --card DIR --seconds N --logs DIR --tmp DIR

Fails (exit 1) on any sanitizer report, any hang, any file left in the
viewer's temporary folder, or an exit other than a normal close (status 0).
At the end the viewer gets SIGTERM and must close with status 0.
Needs DISPLAY with a window manager running.
"""

import argparse
import glob
import os
import random
import shutil
import signal
import subprocess
import sys
import time

from Xlib import X, display, protocol

PING_PATIENCE_S = 5.0
TITLE_SUFFIX = "KVR-M48C"
OPEN_DIALOG = "開く"
# Windows that random input may hit: menus (no title), message boxes
# (警告, 確認, 情報, エラー), the About dialog and the event list (it only
# reads, and opens what it lists).
SAFE_DIALOGS = {"", "警告", "確認", "情報", "エラー", "バージョン情報", "イベント一覧"}
KEYS = ["space", "Return", "Escape", "Left", "Right", "Up", "Down", "Tab", "shift+Tab", "Home", "End",
        "Prior", "Next", "alt+f", "alt+s", "alt+h", "alt+v", "o", "x", "a", "Delete", "BackSpace", "F1", "F10",
        "e", "shift+e", "bracketleft", "bracketright", "0", "ctrl+l"]


def xdotool(*args):
    try:
        result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=10)
        return result.stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


class Pinger:
    """Sends _NET_WM_PING and waits for the client's answer on the root
    window: only a client whose event loop runs answers."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        # Qt answers to the root window for StructureNotify, other clients
        # for SubstructureNotify: listen for both.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping = self.display.intern_atom("_NET_WM_PING")
        self.stamp = 1

    def answers(self, window_id):
        self.stamp += 1
        window = self.display.create_resource_object("window", window_id)
        event = protocol.event.ClientMessage(window=window, client_type=self.protocols,
                                             data=(32, [self.ping, self.stamp, window_id, 0, 0]))
        try:
            window.send_event(event, event_mask=0)
            self.display.flush()
        except Exception:
            return True  # the window is gone: not a hang
        deadline = time.monotonic() + PING_PATIENCE_S
        while time.monotonic() < deadline:
            while self.display.pending_events():
                e = self.display.next_event()
                if (e.type == X.ClientMessage and e.client_type == self.protocols
                        and e.data[1][0] == self.ping and e.data[1][1] == self.stamp):
                    return True
            time.sleep(0.02)
        return False


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.pinger = Pinger()
        self.card_files = sorted(glob.glob(os.path.join(args.card, "card", "*.DAT")))
        self.typed_paths = self.card_files + [os.path.join(args.card, "clip.dat"),
                                              os.path.join(args.card, "drive.dat"),
                                              os.path.join(args.card, "card"),
                                              os.path.join(args.card, "absent.DAT")]
        self.counts = dict(clicks=0, drags=0, keys=0, typed=0, restarts=0, hangs=0, leftovers=0)
        self.visited = set()
        self.peak_rss_kb = 0
        self.failures = []
        self.viewer = None

    # --- the viewer process ---------------------------------------------------

    def start(self):
        env = dict(os.environ)
        env["TMPDIR"] = self.args.tmp
        env["ASAN_OPTIONS"] = f"log_path={self.args.logs}/asan:detect_leaks=1"
        env["LSAN_OPTIONS"] = "print_suppressions=0:suppressions=" + os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        env["UBSAN_OPTIONS"] = f"log_path={self.args.logs}/ubsan:print_stacktrace=1:halt_on_error=1"
        env["BROWSER"] = "true"  # the help command opens no browser here
        self.viewer = subprocess.Popen([self.args.viewer], env=env, stdout=subprocess.DEVNULL,
                                       stderr=open(os.path.join(self.args.logs, "viewer.stderr"), "a"))
        for _ in range(200):
            if self.main_window():
                return
            time.sleep(0.1)
        self.fail("the main window did not appear")

    def windows(self):
        out = xdotool("search", "--onlyvisible", "--pid", self.viewer.pid)
        return [int(w) for w in out.split()] if out else []

    def main_window(self):
        for w in self.windows():
            if xdotool("getwindowname", w).endswith(TITLE_SUFFIX):
                return w
        return None

    def check_exit(self):
        """When the viewer has ended (a click on 終了 and OK): fine with
        status 0, a failure otherwise; it is started again."""
        status = self.viewer.poll()
        if status is None:
            return
        if status != 0:
            self.fail(f"the viewer ended with status {status}")
        self.check_leftovers()
        self.counts["restarts"] += 1
        self.start()

    def check_leftovers(self):
        left = os.listdir(self.args.tmp)
        if left:
            self.counts["leftovers"] += len(left)
            self.fail(f"left in the temporary folder: {left}")
            for name in left:
                path = os.path.join(self.args.tmp, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.unlink(path)

    def note_rss(self):
        try:
            with open(f"/proc/{self.viewer.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_rss_kb = max(self.peak_rss_kb, int(line.split()[1]))
        except OSError:
            pass

    def fail(self, text):
        print(f"soak: FAIL {text}", flush=True)
        self.failures.append(text)

    # --- what the user does ---------------------------------------------------

    def random_point(self, window):
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        w, h = int(geometry.get("WIDTH", 1)), int(geometry.get("HEIGHT", 1))
        # Mostly the transport and control panels along the bottom and the
        # right, where most buttons are.
        if self.rng.random() < 0.6:
            return self.rng.randrange(w), self.rng.randrange(int(h * 0.6), h)
        return self.rng.randrange(w), self.rng.randrange(h)

    def click(self, window):
        x, y = self.random_point(window)
        xdotool("mousemove", "--window", window, x, y, "click", self.rng.choice((1, 1, 1, 1, 3)))
        self.counts["clicks"] += 1

    def drag(self, window):
        x, y = self.random_point(window)
        x2, y2 = self.random_point(window)
        xdotool("mousemove", "--window", window, x, y, "mousedown", 1,
                "mousemove", "--window", window, x2, y2, "mouseup", 1)
        self.counts["drags"] += 1

    def key(self, window):
        xdotool("key", "--window", window, self.rng.choice(KEYS))
        self.counts["keys"] += 1

    def open_by_typing(self, main):
        """File > Open, then a path typed into the dialog's name field."""
        xdotool("key", "--window", main, "alt+f")
        time.sleep(0.2)
        xdotool("key", "o")
        for _ in range(30):
            time.sleep(0.1)
            for dialog in self.windows():
                if xdotool("getwindowname", dialog) == OPEN_DIALOG:
                    self.type_path(dialog)
                    return

    def type_path(self, dialog):
        path = self.rng.choice(self.typed_paths)
        xdotool("key", "--window", dialog, "ctrl+a")
        xdotool("type", "--window", dialog, "--delay", 2, path)
        xdotool("key", "--window", dialog, "Return")
        self.counts["typed"] += 1

    def act(self):
        main = self.main_window()
        if main is None:
            time.sleep(0.2)
            return
        others = [w for w in self.windows() if w != main]
        target = self.rng.choice(others) if others else main
        name = xdotool("getwindowname", target) if others else ""
        roll = self.rng.random()
        if name == OPEN_DIALOG:
            # Only a path or Escape: random clicks in a file dialog would make,
            # rename or delete files wherever it happens to look.
            if roll < 0.8:
                self.type_path(target)
            else:
                xdotool("key", "--window", target, "Escape")
        elif others and name not in SAFE_DIALOGS:
            xdotool("key", "--window", target, "Escape")  # e.g. a settings dialog that writes files
        elif not others and roll < 0.03:
            self.open_by_typing(main)
        elif roll < 0.55:
            self.click(target)
        elif roll < 0.65:
            self.drag(target)
        else:
            self.key(target)
        title = xdotool("getwindowname", main)
        if title.endswith(" - " + TITLE_SUFFIX):
            self.visited.add(title[: -len(" - " + TITLE_SUFFIX)])
        if not self.pinger.answers(main):
            self.counts["hangs"] += 1
            self.fail(f"no answer within {PING_PATIENCE_S:.0f} s (title {title!r})")
            if shutil.which("import"):
                subprocess.run(["import", "-window", "root",
                                os.path.join(self.args.logs, f"hang-{self.counts['hangs']}.png")])
            self.viewer.kill()
            self.viewer.wait()
            self.check_leftovers()
            self.start()

    # --- the run ----------------------------------------------------------------

    def run(self):
        self.start()
        end = time.monotonic() + self.args.seconds
        while time.monotonic() < end:
            self.act()
            self.check_exit()
            self.note_rss()
            time.sleep(self.rng.choice((0.0, 0.05, 0.1, 0.3)))
        self.note_rss()
        self.viewer.send_signal(signal.SIGTERM)
        try:
            status = self.viewer.wait(timeout=PING_PATIENCE_S)
        except subprocess.TimeoutExpired:
            status = "none within 5 s"
            self.viewer.kill()
            self.viewer.wait()
        if status != 0:
            self.fail(f"SIGTERM: exit status {status}")
        self.check_leftovers()
        reports = sorted(glob.glob(os.path.join(self.args.logs, "asan*")) +
                         glob.glob(os.path.join(self.args.logs, "ubsan*")))
        for report in reports:
            self.fail(f"sanitizer report {report}")
            with open(report, errors="replace") as f:
                sys.stdout.write(f.read()[:4000])
        c = self.counts
        print(f"soak: {self.args.seconds} s: {c['clicks']} clicks, {c['drags']} drags, {c['keys']} keys, "
              f"{c['typed']} paths typed into the open dialog, {len(self.visited)} files visited "
              f"(of {len(self.card_files) + 1} offered, some unreadable), {c['restarts']} restarts after a normal close")
        print(f"soak: {len(reports)} sanitizer reports, {c['hangs']} hangs, {c['leftovers']} leftover "
              f"temporary files, SIGTERM exit status {status}, peak RSS {self.peak_rss_kb // 1024} MB")
        return 1 if self.failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--viewer", required=True)
    parser.add_argument("--card", required=True)
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--logs", required=True)
    parser.add_argument("--tmp", required=True)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    print(f"soak: seed {args.seed}", flush=True)
    sys.exit(Soak(args).run())


if __name__ == "__main__":
    main()
