#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the real duration of nodeapp's opening sequence on the terminal backend.

Runs the built program in an 80x25 pseudo-terminal, timestamps every chunk of output it
writes, and reports:
  - the intro animation: from the first frame that shows the name to the first output after
    its closing one-second pause (the submission box starting to open), against the target of
    80 ticks (62 one-tick steps and one pause of 18 ticks, 4.39 s);
  - how many separate updates the animation sent (one per frame: 63 expected, the 62 steps
    and the frame of its closing pause);
  - the pause before "(C)ontinue" in the submission box, against 18 ticks (0.99 s).
Then it ends the program with SIGTERM. This is a measurement, not a test: it prints figures.

Usage: intro_timing.py path/to/nodeapp [runs]
"""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

from fresh_state import fresh_state_directory

TICK = 65536 / 1193182  # seconds
INTRO_TICKS = 80
BOX_PAUSE_TICKS = 18
LONG_GAP = 0.5  # seconds: longer than any step of the animation or of a window effect


def run_once(binary):
    state = fresh_state_directory()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["XDG_STATE_HOME"] = state
        os.environ["TERM"] = "xterm-256color"
        os.environ.setdefault("LANG", "C.UTF-8")
        os.execv(binary, [binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    chunks = []  # (time, bytes)
    seen = b""
    deadline = time.monotonic() + 30
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.5)
            if not ready:
                continue
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            now = time.monotonic()
            chunks.append((now, data))
            seen += data
            if b"ontinue" in seen:
                break
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        os.close(fd)

    first = next((i for i, (_, d) in enumerate(chunks) if b"Brenwold" in d), None)
    cont = next((i for i, (_, d) in enumerate(chunks) if b"ontinue" in d), None)
    if first is None or cont is None:
        raise SystemExit("the program never showed the intro and the submission box")
    # The first long gap after the intro starts is its closing pause; the chunk after it is
    # the submission box beginning to open.
    after_pause = next(i for i in range(first + 1, cont + 1)
                       if chunks[i][0] - chunks[i - 1][0] > LONG_GAP)
    intro = chunks[after_pause][0] - chunks[first][0]
    updates = after_pause - first  # chunks drawn by the animation, its last frame included
    box_pause = chunks[cont][0] - chunks[cont - 1][0]
    return intro, updates, box_pause


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for n in range(runs):
        intro, updates, box_pause = run_once(binary)
        print(f"run {n + 1}: intro {intro:.3f} s = {intro / TICK:.1f} ticks "
              f"(target {INTRO_TICKS} ticks, {INTRO_TICKS * TICK:.3f} s; "
              f"off by {(intro - INTRO_TICKS * TICK) * 1000:+.0f} ms), "
              f"{updates} updates (63 frames: 62 steps and the last); "
              f"pause before (C)ontinue {box_pause:.3f} s = {box_pause / TICK:.1f} ticks "
              f"(target {BOX_PAUSE_TICKS})")


if __name__ == "__main__":
    main()
