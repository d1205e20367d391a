#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what the draft of unsaved values costs on the terminal backend.

Runs the built program in an 80x25 pseudo-terminal with a fresh state directory, opens the
form and types at a steady rate, and reports:
  - draft writes per second while typing (each write replaces the file, so a new inode is
    one write; the file is watched every 5 ms),
  - bytes written to the draft per keystroke (writes times the file's size, over the keys),
  - how long the program takes to end after SIGHUP, sent while a draft waits to be written,
    with drafts kept and with drafts off (no XDG_STATE_HOME and no HOME), and for an older
    build of the program when one is given, side by side.
This is a measurement, not a test: it prints medians.

Usage: draft_cost.py path/to/nodeapp [runs] [keys per second] [path/to/older/nodeapp]
"""

import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

from fresh_state import fresh_state_directory

TYPING_SECONDS = 6.0
TEXT = b"Tovaro Harbour BBS node "  # typed round and round over the name field


class Session:
    def __init__(self, binary, state):
        self.state = state
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ.pop("HOME", None)
            os.environ.pop("XDG_STATE_HOME", None)
            if state:
                os.environ["XDG_STATE_HOME"] = state
            os.environ["TERM"] = "xterm-256color"
            os.environ["LANG"] = "C.UTF-8"
            os.chdir(fresh_state_directory())  # where the form saves: empty
            os.execv(binary, [binary])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            try:
                self.seen += os.read(self.fd, 65536)
            except OSError:
                pass

    def wait_for(self, text, limit=30.0):
        start = len(self.seen)
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if text in self.seen[start:]:
                return
            self.pump(0.05)
        raise RuntimeError(f"{text!r} did not appear; the program wrote {self.seen[-300:]!r}")

    def open_form(self):
        for _ in range(2):
            self.wait_for(b"(C)ontinue")
            self.pump(0.3)
            os.write(self.fd, b"c")
        self.wait_for(b"Node Application Form")
        end = time.monotonic() + 0.5
        while time.monotonic() < end:
            self.pump(0.05)

    def draft(self):
        folder = os.path.join(self.state, "nodeapp")
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.endswith(".draft"):
                    return os.path.join(folder, name)
        return None

    def end(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def typing(binary, rate):
    """Writes per second and bytes per key while typing `rate` keys a second."""
    s = Session(binary, fresh_state_directory())
    try:
        s.open_form()
        inodes, size, keys = set(), 0, 0
        start = time.monotonic()
        next_key = start
        while time.monotonic() - start < TYPING_SECONDS:
            now = time.monotonic()
            if now >= next_key:
                os.write(s.fd, bytes([TEXT[keys % len(TEXT)]]))
                keys += 1
                if keys % 30 == 0:
                    os.write(s.fd, b"\x1b[H")  # Home, so the name field is typed over
                next_key += 1.0 / rate
            s.pump(0.005)
            path = s.draft()
            if path:
                try:
                    status = os.stat(path)
                    inodes.add(status.st_ino)
                    size = status.st_size
                except FileNotFoundError:
                    pass
        elapsed = time.monotonic() - start
        return len(inodes) / elapsed, len(inodes) * size / keys
    finally:
        s.end()


def hang_up(binary, drafts):
    """Seconds from SIGHUP to the end of the process, sent once the last key is taken and
    while its draft waits to be written."""
    s = Session(binary, fresh_state_directory() if drafts else None)
    try:
        s.open_form()
        os.write(s.fd, b"A")
        s.pump(0.2)
        os.write(s.fd, b"B")  # its draft is due a second after A's: the hang-up writes it
        s.pump(0.2)
        start = time.monotonic()
        os.kill(s.pid, signal.SIGHUP)
        while True:
            pid, _ = os.waitpid(s.pid, os.WNOHANG)
            if pid:
                break
            s.pump(0.0005)
        elapsed = time.monotonic() - start
        if drafts and (not s.draft() or b"NAME: AB\r\n" not in open(s.draft(), "rb").read()):
            raise RuntimeError("the draft does not hold the last key")
        s.pid = 0
        return elapsed
    finally:
        if s.pid:
            s.end()
        else:
            os.close(s.fd)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rate = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    older = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    per_second, per_key = zip(*(typing(binary, rate) for _ in range(runs)))
    print(f"typing {rate:g} keys/s for {TYPING_SECONDS:g} s, {runs} runs (medians):")
    print(f"  draft writes per second: {statistics.median(per_second):.2f}")
    print(f"  draft bytes per keystroke: {statistics.median(per_key):.0f}")
    with_drafts, without, before = [], [], []
    for _ in range(runs):
        with_drafts.append(hang_up(binary, True))
        without.append(hang_up(binary, False))
        if older:
            before.append(hang_up(older, False))
    print(f"SIGHUP to exit, {runs} runs (medians):")
    if older:
        print(f"  older build: {statistics.median(before) * 1000:.2f} ms")
    print(f"  drafts off: {statistics.median(without) * 1000:.2f} ms")
    print(f"  drafts kept, one key to write: {statistics.median(with_drafts) * 1000:.2f} ms")


if __name__ == "__main__":
    main()
