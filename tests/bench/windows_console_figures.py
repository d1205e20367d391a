#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Figures of nodeapp.exe in the Windows console under Wine against the Linux build, both
run the same way, in turn, in an 80x25 tmux pane:

  - start-up: from letting the program go to its first frame on the pane (the opening's name
    shown): for the .exe with Wine's server started for it ("cold": each run finds no server
    of its prefix running), or with the server kept running between the runs ("warm");
  - bytes per typed key: what reaches the pane for each letter typed into the form's first
    field, one at a time (for the .exe that is what Wine's console sends the Unix terminal for
    the cells the program wrote).

Medians of RUNS runs each, the programs taking turns. A measurement, not a test: it prints
figures. More than one .exe may be given, to set one build against another.

Usage: windows_console_figures.py RUNS LINUX_NODEAPP NODEAPP.EXE... -- EMULATOR...
where EMULATOR is cmake/wine-run.sh and its Wine prefix (as the windows build runs programs).
"""

import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from console_e2e_test import continue_through_boxes  # noqa: E402
from tmux_pane import TmuxPane  # noqa: E402

LETTERS = "abcdefghijklmnopqrst"


def wine_server(prefix, *arguments):
    subprocess.run(["wineserver", *arguments], env={**os.environ, "WINEPREFIX": prefix},
                   check=False)


def measure(command, windows):
    with tempfile.TemporaryDirectory(prefix="nodeapp-figures-", ignore_cleanup_errors=True) as scratch:
        state = os.path.join(scratch, "state")
        os.mkdir(state)
        env = {"LANG": "C.UTF-8", "HOME": scratch,
               "XDG_STATE_HOME": ("Z:" + state.replace("/", "\\")) if windows else state}
        with TmuxPane(command, cwd=scratch, env=env) as pane:
            pane.start()
            start_up = pane.wait_for_text("Brenwold")
            continue_through_boxes(pane)
            pane.wait_for_text_at(1, 25, "Tovaro Node Application Form")
            pane.wait_quiet()
            before = pane.written()
            for typed in range(1, len(LETTERS) + 1):
                pane.type(LETTERS[typed - 1])
                pane.wait_for_text(LETTERS[:typed])
                pane.wait_quiet(0.1)
            per_key = (pane.written() - before) / len(LETTERS)
        return start_up, per_key


def main():
    arguments = sys.argv[1:]
    split = arguments.index("--") if "--" in arguments else len(arguments)
    runs, linux, *programs = arguments[:split]
    emulator = [os.path.abspath(part) if os.path.exists(part) else part
                for part in arguments[split + 1:]]
    commands = {"Linux": ([os.path.abspath(linux)], False)}
    for program in programs:
        commands[os.path.basename(program)] = ([*emulator, os.path.abspath(program)], True)
    prefix = os.environ.get("NODEAPP_WINEPREFIX", emulator[1] if len(emulator) > 1 else "")
    figures = {}
    for warmth in ["cold", "warm"]:
        if warmth == "warm":
            wine_server(prefix, "-p")  # persistent until killed
        for _ in range(int(runs)):
            for name, (command, windows) in commands.items():
                if windows and warmth == "cold":
                    wine_server(prefix, "-k")
                    wine_server(prefix, "-w")
                label = f"{name} ({warmth})" if windows else name
                figures.setdefault(label, []).append(measure(command, windows))
        wine_server(prefix, "-k")
    for name, samples in figures.items():
        start_up = statistics.median(sample[0] for sample in samples)
        per_key = statistics.median(sample[1] for sample in samples)
        print(f"{name:26} start-up to the first frame {start_up * 1000:6.0f} ms"
              f"   bytes per typed key {per_key:6.1f}   ({runs} runs)")


if __name__ == "__main__":
    main()
