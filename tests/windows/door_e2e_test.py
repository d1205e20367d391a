#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""nodeapp.exe as a door on a Windows board, under Wine.

The test is the caller: it listens on 127.0.0.1 and answers as SyncTERM would (telnet, code
page 437, a CTerm's device attributes and keys). windows_board.exe is the board: it connects,
writes a DOOR32.SYS naming its socket's handle (comm type 2) and runs the door with the handle
inherited, as Windows boards do. Checked: what the caller's terminal is sent, the caller's
keys reaching the form, the saved application's bytes, the exit code; a hang-up; and the drop
files whose caller the door cannot reach (a handle that is no socket, a serial line) refused
with status 2 and a message, nothing sent.

    door_e2e_test.py BOARD_EXE NODEAPP_EXE EMULATOR...

Exits with 77 (skipped) where Wine is missing.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile

from door_caller import BACKSPACE, CTRL_F10, END, LIMIT, Caller, start_windows_door


def exit_code(process, limit=LIMIT):
    try:
        process.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the door did not end")
    return process.returncode


class Call:
    """One call: the door started by the board, the caller connected."""

    def __init__(self, emulator, board, nodeapp):
        self.workdir = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(self.workdir.name, "apps"))
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.process = start_windows_door(emulator, board, nodeapp, self.workdir.name,
                                          self.listener.getsockname()[1], ["apps"])
        self.listener.settimeout(LIMIT)
        connection, _ = self.listener.accept()
        self.caller = Caller(connection)

    def close(self):
        self.caller.connection.close()
        self.listener.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.workdir.cleanup()


def fills_in_saves_and_quits(call):
    caller = call.caller
    caller.window_size(80, 25)
    caller.open_form()
    wire = caller.wire
    assert b"\xc9" in wire, "a box corner as the code page 437 byte C9"
    assert b"\xe2\x95" not in wire, "no UTF-8 on the wire"
    for xterm_only in (b"\x1b[?1049", b"\x1b]", b"\x1b[?2004", b"\x1b[?1000"):
        assert xterm_only not in wire, f"sent {xterm_only!r}"
    assert b"Anne Lindqvist" in wire, "the caller's name from the drop file"
    # The name replaced with a CTerm's Backspace; Enter as telnet's CR NUL and CR LF.
    caller.send(END + BACKSPACE * len("Anne Lindqvist") + b"Ann Leex" + BACKSPACE)
    caller.send(b"\r\x0037\r\n121175\r\x0015550100142")
    caller.read_until_quiet()
    caller.answer(CTRL_F10, b"SAVE (")
    caller.answer(b"y", b"QUIT (")
    caller.answer(b"y", b"(C)ontinue")
    caller.answer(b"c", b"(C)ontinue")
    caller.send(b"c")
    code = exit_code(call.process)
    output = call.process.stdout.read().decode("utf-8", "replace")
    assert code == 0, f"exit code {code}: {output}\n{caller.tail()}"
    with open(os.path.join(call.workdir.name, "apps", "Ann0142.APP"), "rb") as saved:
        application = saved.read()
    lines = application.split(b"\r\n")
    assert lines[:2] == [b"NAME: Ann Lee", b"AGE: 37"], lines[:4]
    assert b"1-555-010-0142" in application
    assert len(lines) == 23 and lines[-1] == b"", "22 lines, each ended by CR LF"


def a_hang_up_ends_the_door(call):
    caller = call.caller
    caller.open_form()
    caller.send(b"Bob")  # over the first letters of the caller's name
    caller.read_until_quiet()
    caller.connection.close()
    code = exit_code(call.process, limit=30)
    assert code == 129, f"exit code {code} after a hang-up"
    # What the caller typed is kept in their draft.
    state = os.path.join(call.workdir.name, "nodeapp")
    drafts = [name for name in os.listdir(state) if name.endswith(".draft")]
    assert len(drafts) == 1, f"drafts: {os.listdir(state)}"
    with open(os.path.join(state, drafts[0]), "rb") as draft:
        assert b"NAME: Bobe Lindqvist\r\n" in draft.read()


def refuses_what_it_cannot_use(emulator, nodeapp):
    """A drop file whose caller the door cannot reach is refused before anything is sent."""
    cases = [
        ("a handle that is no socket", "2\r\n4242\r\n",
         "handle 4242 is not a connected socket this program was given"),
        ("a serial line", "1\r\n4\r\n", "puts the caller on a serial line"),
    ]
    rest = "115200\r\nBoard\r\n1\r\nAnne Lindqvist\r\nanne\r\n10\r\n60\r\n1\r\n1\r\n"
    for what, start, message in cases:
        with tempfile.TemporaryDirectory() as workdir:
            with open(os.path.join(workdir, "DOOR32.SYS"), "w", newline="") as drop:
                drop.write(start + rest)
            done = subprocess.run(emulator + [nodeapp, "--door", "DOOR32.SYS"], cwd=workdir,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=LIMIT)
            assert done.returncode == 2, f"{what}: exit code {done.returncode}"
            assert message in done.stderr, f"{what}: {done.stderr!r}"
            assert done.stdout == "", f"{what}: sent {done.stdout!r}"


def main():
    board, nodeapp, emulator = sys.argv[1], sys.argv[2], sys.argv[3:]
    if shutil.which("wine") is None:
        print("skipped: Wine is not installed")
        return 77
    calls = [fills_in_saves_and_quits, a_hang_up_ends_the_door]
    failed = 0
    for check in calls + [refuses_what_it_cannot_use]:
        call = Call(emulator, board, nodeapp) if check in calls else None
        try:
            check(call) if call else check(emulator, nodeapp)
            print(f"ok: {check.__name__}")
        except AssertionError as failure:
            failed += 1
            print(f"FAILED: {check.__name__}: {failure}")
        finally:
            if call:
                call.close()
    print(f"{len(calls) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
