# SPDX-License-Identifier: MIT
"""A fresh state directory for each run of the program a measuring script starts, so that no
draft one run leaves is offered to the next, and nothing is written to the real home
directory. All of them go when the script ends."""

import atexit
import shutil
import tempfile

_ROOT = tempfile.mkdtemp(prefix="nodeapp-state-")
atexit.register(shutil.rmtree, _ROOT, True)


def fresh_state_directory():
    """A new, empty directory for XDG_STATE_HOME."""
    return tempfile.mkdtemp(dir=_ROOT)
