#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What nodeapp costs the machine through a typed session and a still pause.

Runs the built program in an 80x25 pseudo-terminal and reads, from /proc, its CPU time (the
scheduler's count), its wake-ups (voluntary context switches) and its resident memory:
  - typing: rounds of five letters and a Down key in the form's fields, one key at a time,
    each answered before the next is sent; CPU and wake-ups per key, and the bytes the
    program wrote for a letter and for a Down;
  - the still pause: the closing credits box, three seconds in which nothing on the screen
    changes; wake-ups per second and CPU over the pause;
  - peak resident memory (VmHWM) once the run is over the pause.
This is a measurement, not a test: it prints figures, one run per line, then the medians.
Given several programs (a build before a change and one after, say), it measures them in
turn, run by run, and prints their medians side by side.

Usage: session_cost.py path/to/nodeapp [path/to/other/nodeapp ...] [runs]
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

DOWN = b"\x1b[B"
CTRL_F10 = b"\x1b[21;5~"
ROUNDS = 10
SETTLE = 0.03  # seconds of quiet after which a key's answer is complete


class Session:
    def __init__(self, binary):
        state = fresh_state_directory()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["XDG_STATE_HOME"] = state
            os.environ["TERM"] = "xterm-256color"
            os.environ["LANG"] = "C.UTF-8"
            os.execv(binary, [binary])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""

    def read_quiet(self, quiet=SETTLE, limit=5.0):
        """Everything written until `quiet` seconds pass without output."""
        out = b""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            out += data
        self.seen += out
        return out

    def wait_for(self, text, limit=30.0):
        end = time.monotonic() + limit
        start = len(self.seen)
        while time.monotonic() < end:
            if text in self.seen[start:]:
                return True
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    self.seen += os.read(self.fd, 65536)
                except OSError:
                    return False
        return False

    def send(self, data):
        os.write(self.fd, data)

    def stat(self):
        """CPU nanoseconds, voluntary context switches, VmHWM in KB."""
        with open(f"/proc/{self.pid}/schedstat") as f:
            cpu = int(f.read().split()[0])
        switches = hwm = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches = int(line.split()[1])
                elif line.startswith("VmHWM:"):
                    hwm = int(line.split()[1])
        return cpu, switches, hwm

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def run_once(binary):
    s = Session(binary)
    try:
        if not s.wait_for(b"(C)ontinue"):
            raise RuntimeError("the first box did not appear")
        s.read_quiet(0.3)
        s.send(b"c")
        if not s.wait_for(b"(C)ontinue"):
            raise RuntimeError("the second box did not appear")
        s.read_quiet(0.3)
        s.send(b"c")
        if not s.wait_for(b"Node Application Form"):
            raise RuntimeError("the form did not appear")
        s.read_quiet(0.5)

        letter_bytes, down_bytes = [], []
        cpu0, sw0, _ = s.stat()
        keys = 0
        for _ in range(ROUNDS):
            for letter in b"nodes":
                s.send(bytes([letter]))
                letter_bytes.append(len(s.read_quiet()))
                keys += 1
            s.send(DOWN)
            down_bytes.append(len(s.read_quiet()))
            keys += 1
        cpu1, sw1, _ = s.stat()

        s.send(CTRL_F10)
        s.wait_for(b"SAVE (")
        s.send(b"n")
        s.wait_for(b"QUIT (")
        s.send(b"y")
        for _ in range(2):
            s.wait_for(b"(C)ontinue")
            s.read_quiet(0.3)
            s.send(b"c")
        if not s.wait_for(b"Coding by:"):
            raise RuntimeError("the credits did not appear")
        s.read_quiet(0.2)  # the box has finished opening
        cpu2, sw2, _ = s.stat()
        still = 2.0
        time.sleep(still)
        cpu3, sw3, hwm = s.stat()
        return {
            "CPU per key (us)": (cpu1 - cpu0) / keys / 1000,
            "wake-ups per key": (sw1 - sw0) / keys,
            "bytes per letter (first)": letter_bytes[0],
            "bytes per letter (median)": statistics.median(letter_bytes),
            "bytes per Down (mean)": statistics.mean(down_bytes),
            "still pause: wake-ups per s": (sw3 - sw2) / still,
            "still pause: CPU per s (us)": (cpu3 - cpu2) / still / 1000,
            "peak RSS (KB)": hwm,
        }
    finally:
        s.end()


def main():
    args = sys.argv[1:]
    runs = 5
    if len(args) >= 2 and args[-1].isdigit():
        runs = int(args.pop())
    if not args:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    binaries = [os.path.realpath(a) for a in args]
    # Several programs are measured in turn, run by run, so that they share the machine's state.
    results = {b: [] for b in binaries}
    for i in range(runs):
        for b in binaries:
            r = run_once(b)
            results[b].append(r)
            print(f"{b} run {i + 1}: " + ", ".join(f"{k} {v:.2f}" for k, v in r.items()))
    print("medians:" + "".join(f" | {b}" for b in binaries))
    for key in results[binaries[0]][0]:
        row = "".join(f" | {statistics.median(r[key] for r in results[b]):.2f}" for b in binaries)
        print(f"  {key}{row}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
