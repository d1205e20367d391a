#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures Ctrl F5 in a large directory on the terminal backend, in a real pseudo-terminal.

For each directory size it makes a directory of that many files (a quarter each: short
*.app names, long *.app names, short other names and long other names; the long names either
sharing one stem, "application-000001.app", or each its own, "000001-application.app"), runs
the program there in an 80x25 pseudo-terminal, passes the opening boxes and reports:
  - Ctrl F5 to the drawn list: from sending the key to the last output before the program
    waits (the list's opening effect included), the median of the runs;
  - the program's resident size (VmRSS) before the first Ctrl F5, with the list open, and
    after each list is closed with Esc;
  - how long SIGTERM, and a hang-up (the terminal closed), take to end the program when they
    come during the directory scan (20 ms after Ctrl F5).
And, as the floor, the time one process takes to list, match and sort the directory's names.
This is a measurement, not a test: it prints figures.

Usage: pick_list_timing.py path/to/nodeapp [sizes...]   (default sizes: 10 1000 10000 100000)
       NODEAPP_RUNS=5 for more runs per size.
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

from fresh_state import fresh_state_directory

CTRL_F5 = b"\x1b[15;5~"
ESC = b"\x1b"
QUIET = 0.6  # seconds without output: the program waits for a key
SCAN_DELAY = 0.02


def make_directory(root, count, shared):
    directory = os.path.join(root, f"{count}-{'shared' if shared else 'distinct'}")
    os.mkdir(directory)
    for i in range(count):
        kind = i % 4
        if kind == 0:
            name = f"a{i:07d}.app"
        elif kind == 1:
            name = f"application-{i:06d}.app" if shared else f"{i:06d}-application.app"
        elif kind == 2:
            name = f"n{i:07d}.txt"
        else:
            name = f"notes-for-{i:06d}.txt" if shared else f"{i:06d}-notes.txt"
        os.close(os.open(os.path.join(directory, name), os.O_WRONLY | os.O_CREAT, 0o644))
    return directory


def floor(directory):
    start = time.monotonic()
    names = sorted(n.upper() for n in os.listdir(directory) if n.upper().endswith(".APP"))
    return time.monotonic() - start, len(names)


class Session:
    def __init__(self, binary, directory):
        state = fresh_state_directory()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(directory)
            os.environ["XDG_STATE_HOME"] = state
            os.environ["TERM"] = "xterm-256color"
            os.environ.setdefault("LANG", "C.UTF-8")
            os.execv(binary, [binary])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def read_until_quiet(self, quiet=QUIET, limit=600):
        """Reads until no output came for `quiet` seconds; the time of the last output."""
        last = time.monotonic()
        seen = b""
        deadline = last + limit
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return last, seen
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return last, seen
            if not data:
                return last, seen
            last = time.monotonic()
            seen += data
        raise SystemExit("the program did not settle")

    def wait_for(self, text, limit=30):
        """Reads until `text` came (or the limit passed)."""
        seen = b""
        deadline = time.monotonic() + limit
        while text not in seen and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.5)
            if ready:
                seen += os.read(self.fd, 65536)
        if text not in seen:
            raise SystemExit(f"the program never showed {text!r}")

    def send(self, data):
        os.write(self.fd, data)

    def rss_kb(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return -1

    def pass_opening(self):
        for _ in range(2):
            self.wait_for(b"ontinue")
            self.read_until_quiet(0.3)
            self.send(b"c")
        self.read_until_quiet()

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        try:
            os.close(self.fd)
        except OSError:
            pass


def time_to_end(binary, directory, how):
    """Ctrl F5, then during the scan SIGTERM or a hang-up: seconds until the program ended."""
    session = Session(binary, directory)
    session.pass_opening()
    session.send(CTRL_F5)
    time.sleep(SCAN_DELAY)
    start = time.monotonic()
    if how == "SIGTERM":
        os.kill(session.pid, signal.SIGTERM)
    else:
        os.close(session.fd)
    os.waitpid(session.pid, 0)
    took = time.monotonic() - start
    if how == "SIGTERM":
        os.close(session.fd)
    return took


def measure(binary, directory, runs):
    session = Session(binary, directory)
    session.pass_opening()
    rss_before = session.rss_kb()
    drawn, rss_open, rss_after = [], [], []
    for _ in range(runs):
        start = time.monotonic()
        session.send(CTRL_F5)
        # A slow scan is silent: the list's names come first, then the quiet of the wait.
        session.wait_for(b".APP", limit=600)
        last, _ = session.read_until_quiet()
        drawn.append(last - start)
        rss_open.append(session.rss_kb())
        session.send(ESC)
        session.read_until_quiet()
        rss_after.append(session.rss_kb())
    session.end()
    return drawn, rss_before, rss_open, rss_after


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    sizes = [int(s) for s in sys.argv[2:]] or [10, 1000, 10000, 100000]
    runs = int(os.environ.get("NODEAPP_RUNS", "3"))
    root = tempfile.mkdtemp(prefix="pick-list-timing-")
    try:
        for count in sizes:
            for shared in (True, False):
                directory = make_directory(root, count, shared)
                low, matched = floor(directory)
                drawn, before, opened, after = measure(binary, directory, runs)
                term = time_to_end(binary, directory, "SIGTERM")
                hangup = time_to_end(binary, directory, "hang-up")
                print(f"{count:>7} files, {'one stem' if shared else 'own stems'}: "
                      f"Ctrl F5 to drawn list {statistics.median(drawn) * 1000:.0f} ms "
                      f"(runs: {', '.join(f'{d * 1000:.0f}' for d in drawn)}); "
                      f"floor {low * 1000:.0f} ms for {matched} names; "
                      f"RSS {before} kB before, {max(opened)} kB open, "
                      f"after closing {', '.join(str(a) for a in after)} kB; "
                      f"SIGTERM in the scan ends it in {term * 1000:.0f} ms, "
                      f"a hang-up in {hangup * 1000:.0f} ms", flush=True)
                shutil.rmtree(directory)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
