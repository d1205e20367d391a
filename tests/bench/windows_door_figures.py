#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows door's figures beside the Linux program's, in one run.

Both run as a door on a telnet socket, as a board starts them: the Linux program with the
socket's descriptor inherited, nodeapp.exe under Wine through windows_board.exe with the
socket's handle inherited, once with Wine's server started for the run and once with it
running. For each: the time from starting the door (the board, for Windows) to the first frame
on the caller's line, and the bytes one typed key costs on the form; and the programs' sizes,
as built and stripped. Prints the medians of RUNS runs.

    python3 tests/bench/windows_door_figures.py build/default/nodeapp build/windows 5
"""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "windows"))
from door_caller import Caller, start_windows_door  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIRST_FRAME = b"\x1b[2J"  # every first paint starts by erasing the screen
KEYS = b"abcdefghij"


def door32(handle):
    return ("2\r\n%d\r\n115200\r\nBoard\r\n1\r\nAnne Lindqvist\r\nanne\r\n10\r\n60\r\n1\r\n1\r\n"
            % handle)


def start_linux_door(nodeapp, workdir, port):
    board = socket.create_connection(("127.0.0.1", port))
    with open(os.path.join(workdir, "DOOR32.SYS"), "w", newline="") as drop:
        drop.write(door32(board.fileno()))
    env = {"LANG": "C", "HOME": workdir, "PATH": "/usr/bin:/bin"}
    process = subprocess.Popen([nodeapp, "--door", "DOOR32.SYS"], cwd=workdir, env=env,
                               pass_fds=[board.fileno()], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    board.close()  # the door holds it now
    return process


def one_run(start):
    """Seconds to the first frame and bytes per typed key, for the door `start` begins."""
    with tempfile.TemporaryDirectory() as workdir, socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        began = time.monotonic()
        process = start(workdir, listener.getsockname()[1])
        listener.settimeout(120)
        connection, _ = listener.accept()
        with connection:
            caller = Caller(connection)
            caller.read_until(FIRST_FRAME)
            first_frame = time.monotonic() - began
            caller.open_form()
            caller.read_until_quiet()
            before = len(caller.wire)
            for key in KEYS:
                caller.send(bytes([key]))
                caller.read_until_quiet(0.3)
            per_key = (len(caller.wire) - before) / len(KEYS)
        process.wait(timeout=30)  # the hang-up ends it
        return first_frame, per_key


def stripped_size(program, strip):
    with tempfile.TemporaryDirectory() as place:
        copy = os.path.join(place, "program")
        shutil.copy(program, copy)
        subprocess.run([strip, copy], check=True)
        return os.path.getsize(copy)


def main():
    linux, windows_build, runs = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    windows_build = os.path.abspath(windows_build)
    exe = os.path.join(windows_build, "nodeapp.exe")
    board = os.path.join(windows_build, "tests", "windows_board.exe")
    emulator = [os.path.join(SOURCE, "cmake", "wine-run.sh"),
                os.path.join(windows_build, "wine-prefix")]
    prefix_env = dict(os.environ, WINEPREFIX=emulator[1])

    def wine_server(option):
        subprocess.run(["wineserver", option], env=prefix_env, check=False)

    def windows(workdir, port):
        return start_windows_door(emulator, board, exe, workdir, port, [])

    def windows_cold(workdir, port):
        wine_server("-k")  # Wine's server started for the run, as for a board's first door
        wine_server("-w")
        return windows(workdir, port)

    def windows_warm(workdir, port):
        wine_server("-p")  # Wine's server kept running, as on a board that runs doors all day
        return windows(workdir, port)

    starts = {
        "Linux": lambda workdir, port: start_linux_door(linux, workdir, port),
        "Wine, cold": windows_cold,
        "Wine, warm": windows_warm,
    }
    results = {name: [] for name in starts}
    one_run(windows)  # the Wine prefix made once, not counted
    for _ in range(runs):
        for name, start in starts.items():  # interleaved, so that load falls on all alike
            results[name].append(one_run(start))
    wine_server("-k")
    print(f"{'':16} {'first frame':>12} {'bytes a key':>12} {'size':>10} {'stripped':>10}")
    windows_program = (exe, "x86_64-w64-mingw32-strip")
    sizes = {"Linux": (linux, "strip"), "Wine, cold": windows_program,
             "Wine, warm": windows_program}
    for name, runs_of in results.items():
        program, strip = sizes[name]
        first = statistics.median(r[0] for r in runs_of)
        per_key = statistics.median(r[1] for r in runs_of)
        print(f"{name:16} {first * 1000:9.0f} ms {per_key:12.1f} {os.path.getsize(program):10,}"
              f" {stripped_size(program, strip):10,}")


if __name__ == "__main__":
    main()
