#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Bytes on the wire for a door's caller, code page 437 against UTF-8.

Runs the program as a door over plain pipes, as a board that redirects standard input and
output runs it, once per character set and repeat: counts the bytes from the start until the
form is on the screen (the opening, its two boxes answered) and the bytes one typed key costs
there. Prints the medians.

    python3 tests/bench/door_wire_bytes.py build/default/nodeapp 5
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

DROP = "0\r\n0\r\n38400\r\nBoard\r\n1\r\nAnne Lindqvist\r\nanne\r\n10\r\n60\r\n1\r\n1\r\n"


def read_until(proc, out, marker, limit=30.0):
    end = time.time() + limit
    while time.time() < end:
        ready, _, _ = select.select([proc.stdout], [], [], 0.05)
        if ready:
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                break
            out += chunk
            if marker(out):
                return out
    raise RuntimeError("the door did not show what was waited for")


def quiet(proc, out, pause=0.5):
    while True:
        ready, _, _ = select.select([proc.stdout], [], [], pause)
        if not ready:
            return out
        out += os.read(proc.stdout.fileno(), 65536)


def run(program, charset):
    with tempfile.TemporaryDirectory() as place:
        with open(os.path.join(place, "door32.sys"), "w") as drop:
            drop.write(DROP)
        env = {"TERM": "ansi-bbs", "LANG": "C", "HOME": place}
        proc = subprocess.Popen([program, "--door", "door32.sys", "--charset=" + charset],
                                cwd=place, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        out = read_until(proc, b"", lambda o: o.count(b"(C)ontinue") >= 1)
        proc.stdin.write(b"c")
        proc.stdin.flush()
        out = read_until(proc, out, lambda o: o.count(b"(C)ontinue") >= 2)
        proc.stdin.write(b"c")
        proc.stdin.flush()
        out = read_until(proc, out, lambda o: b"Ctrl F10 to quit/save" in o)
        out = quiet(proc, out)
        opening = len(out)
        proc.stdin.write(b"\x1b[K")  # End: to the end of the name the board gave
        proc.stdin.flush()
        out = quiet(proc, out)
        before = len(out)
        proc.stdin.write(b"x")
        proc.stdin.flush()
        out = quiet(proc, out)
        key = len(out) - before
        proc.kill()
        proc.wait()
        return opening, key


def main():
    program = os.path.abspath(sys.argv[1])
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"{'charset':8} {'opening (bytes)':>16} {'one key (bytes)':>16}")
    for charset in ("cp437", "utf-8"):
        results = [run(program, charset) for _ in range(repeats)]
        opening = statistics.median(r[0] for r in results)
        key = statistics.median(r[1] for r in results)
        print(f"{charset:8} {opening:16.0f} {key:16.0f}")


if __name__ == "__main__":
    main()
