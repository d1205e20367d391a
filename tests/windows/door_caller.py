# SPDX-License-Identifier: MIT
"""The caller's end of a door's telnet socket, as SyncTERM would be, for the Windows door's
end-to-end test and its figures: what the door sent, keys to send, the board started.
"""
import os
import subprocess
import time

IAC, SB, SE = 255, 250, 240
NAWS = 31
CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;316c"
CTRL_F10 = b"\x1b[21;5~"  # SyncTERM's, as xterm sends it
END, BACKSPACE = b"\x1b[K", b"\x08"
LIMIT = 90.0  # seconds; Wine's first start in a fresh prefix is slow


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start_windows_door(emulator, board, nodeapp, workdir, port, arguments):
    """windows_board.exe, run through `emulator` (the build's Wine command), connects to
    `port`, writes DOOR32.SYS in `workdir` and runs nodeapp.exe --door DOOR32.SYS ARGUMENTS
    with the socket inherited."""
    # Drafts in the test's own directory: an XDG_STATE_HOME from the root is taken before
    # %LOCALAPPDATA% (which Wine sets to its prefix's whatever the environment says), and names
    # the same directory on Wine's drive Z:.
    env = dict(os.environ, XDG_STATE_HOME=os.path.abspath(workdir))
    return subprocess.Popen(
        emulator + [board, str(port), "DOOR32.SYS", windows_path(nodeapp), "--door", "DOOR32.SYS"]
        + arguments, cwd=workdir, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT)


class Caller:
    """What the door sent on `connection`, and the caller's keys; a CTerm's answer to the
    device-attributes question goes back as it comes."""

    def __init__(self, connection):
        self.connection = connection
        self.wire = b""
        self.answered = 0

    def _receive(self, timeout):
        self.connection.settimeout(timeout)
        chunk = self.connection.recv(65536)
        self.wire += chunk
        while self.wire.count(b"\x1b[c") > self.answered:
            self.answered += 1
            self.send(CTERM_ATTRIBUTES)
        return chunk

    def read_until(self, wanted, count=1, limit=LIMIT):
        end = time.monotonic() + limit
        while self.wire.count(wanted) < count:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError(f"waited for {wanted!r} x{count}; the door sent:\n{self.tail()}")
            try:
                if not self._receive(left):
                    raise AssertionError(f"the door closed the line while {wanted!r} was awaited")
            except TimeoutError:
                continue
        return self.wire

    def read_until_quiet(self, pause=0.5):
        """Everything the door sends until it has sent nothing for `pause` seconds."""
        try:
            while self._receive(pause):
                pass
        except TimeoutError:
            pass
        return self.wire

    def send(self, data):
        self.connection.sendall(data)

    def window_size(self, columns, rows):
        self.send(bytes([IAC, SB, NAWS, columns >> 8, columns & 255, rows >> 8, rows & 255,
                         IAC, SE]))

    def answer(self, key, wanted):
        """Sends `key` and waits for `wanted` to be drawn anew (a box may draw it more than
        once as it opens), then for the door to finish drawing."""
        seen = self.wire.count(wanted)
        self.send(key)
        self.read_until(wanted, seen + 1)
        self.read_until_quiet(0.3)

    def open_form(self):
        """Through the opening's two boxes to the form."""
        self.read_until(b"(C)ontinue")
        self.read_until_quiet(0.3)
        self.answer(b"c", b"(C)ontinue")
        self.answer(b"c", b"Ctrl F10 to quit/save")

    def tail(self):
        return self.wire[-600:].decode("cp437", "replace")
