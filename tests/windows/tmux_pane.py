# SPDX-License-Identifier: MIT
"""A program run in a detached tmux pane of its own (a private tmux server on a socket in a
scratch directory), typed into with send-keys and read back as the pane's text.

The program waits for start() before it runs, so that everything it writes to the pane is
caught (pipe-pane) and its start-up can be timed from the moment it is let go.
"""

import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time


class PaneTimeout(AssertionError):
    pass


class TmuxPane:
    def __init__(self, command, cwd, env=None, columns=80, rows=25):
        self.scratch = tempfile.mkdtemp(prefix="nodeapp-tmux-")
        self.socket = os.path.join(self.scratch, "tmux")
        self.output = os.path.join(self.scratch, "output")
        self._go = os.path.join(self.scratch, "go")
        settings = [f"{name}={value}" for name, value in (env or {}).items()]
        # Waits for the go file, then becomes the program.
        waiting = ["sh", "-c", 'while [ ! -e "$0" ]; do sleep 0.005; done; exec "$@"', self._go]
        line = shlex.join(["env", *settings, *waiting, *command])
        self._tmux("new-session", "-d", "-s", "run", "-x", str(columns), "-y", str(rows),
                   "-c", cwd, line, ";", "set-option", "-t", "run", "remain-on-exit", "on")
        self._tmux("pipe-pane", "-t", "run", "-o", "cat >> " + shlex.quote(self.output))
        self.started = None

    def _tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "-u", *arguments],
                              check=True, capture_output=True, text=True).stdout

    def start(self):
        open(self._go, "w").close()
        self.started = time.monotonic()

    def text(self):
        return self._tmux("capture-pane", "-p", "-t", "run")

    def lines(self):
        return self.text().split("\n")

    def written(self):
        """The bytes the program has written to the pane so far."""
        try:
            return os.path.getsize(self.output)
        except FileNotFoundError:
            return 0

    def send(self, *keys):
        """tmux key names (Enter, C-F10, Escape...)."""
        self._tmux("send-keys", "-t", "run", *keys)

    def type(self, text):
        self._tmux("send-keys", "-t", "run", "-l", text)

    def wait_for(self, predicate, what, timeout=60.0):
        """Polls the pane's text until predicate(text) holds; a generous limit, for a loaded
        machine. Returns the time it took from start()."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.text()
            if predicate(text):
                return time.monotonic() - self.started
            if time.monotonic() > deadline or self.ended():
                ended = self.ended()
                why = f"the program ended ({ended})" if ended is not None else f"waited {timeout:.0f} s"
                raise PaneTimeout(f"{why} before {what}; the pane shows:\n{text}")
            time.sleep(0.01)

    def wait_for_text(self, needle, timeout=60.0):
        return self.wait_for(lambda text: needle in text, repr(needle), timeout)

    def wait_for_text_at(self, row, column, needle, timeout=60.0):
        """Until the pane shows `needle` from the cell at row, column (0-based)."""
        def there(text):
            lines = text.split("\n")
            return row < len(lines) and lines[row][column:column + len(needle)] == needle
        return self.wait_for(there, f"{needle!r} at row {row}, column {column}", timeout)

    def wait_quiet(self, period=0.3, timeout=30.0):
        """Until the program has written nothing for `period` seconds."""
        deadline = time.monotonic() + timeout
        size, since = self.written(), time.monotonic()
        while time.monotonic() - since < period:
            if time.monotonic() > deadline:
                raise PaneTimeout("the program never stopped writing")
            time.sleep(0.02)
            if self.written() != size:
                size, since = self.written(), time.monotonic()

    def interrupt(self):
        """SIGINT to the program (the pane's process, which it has become)."""
        pid = int(self._tmux("display-message", "-p", "-t", "run", "#{pane_pid}").strip())
        os.kill(pid, signal.SIGINT)

    def ended(self):
        """The program's exit status once it has ended (128 + the signal when a signal ended
        it); else None."""
        fields = self._tmux("display-message", "-p", "-t", "run",
                            "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}")
        dead, status, ended_by = fields.strip().split(":")
        if dead != "1":
            return None
        if status:
            return int(status)
        if ended_by:
            return 128 + int(ended_by)
        return None  # dead, but tmux has not yet taken down how it ended

    def exit_status(self, timeout=60.0):
        """The program's exit status once it has ended."""
        deadline = time.monotonic() + timeout
        while True:
            status = self.ended()
            if status is not None:
                return status
            if time.monotonic() > deadline:
                raise PaneTimeout(f"the program did not end; the pane shows:\n{self.text()}")
            time.sleep(0.05)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
