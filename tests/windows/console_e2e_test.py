#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""nodeapp.exe in the Windows console, run by Wine in a tmux pane: the opening boxes passed,
the form filled in with tmux's keys, saved with Ctrl F10 and Y, quit with Y; the saved file
must hold exactly the bytes the Linux build saves for the same keys, and, given the Linux
build (--linux), that build is run through the same keys and its file compared too. Then a
run ended from outside (SIGINT, which Wine hands the program as the console's Ctrl C) while
a name is typed: it ends with status 130 and leaves the draft of the name.

    console_e2e_test.py --program nodeapp.exe [--linux build/ci/nodeapp] -- EMULATOR...

EMULATOR is how the .exe is run (the build's cmake/wine-run.sh and its prefix). Without tmux
or Wine the test says it is skipped and exits with 77.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import TmuxPane  # noqa: E402

SKIPPED = 77

# What the form saves for the keys below: 22 lines, each ended by CR LF.
EXPECTED = (
    b"NAME: Ann Lee\r\nAGE: 37\r\nBIRTH DATA: 12/11/75\r\nVOICE PHONE: 1-555-010-0142\r\n"
    b"ADDRESS: 12 Elm St. #4\r\n         Fairhaven\r\n\r\nBBS NAME: \r\n"
    b"BBS PHONE:  -   -   -\r\nBBS SOFTWARE: \r\nBBS MAP NAME: \r\nMAILER: \r\n"
    b"CRASH MAIL SUPPORT: \r\nMODEM BRAND: \r\nMAX BAUD: \r\nMNP SUPPORT: \r\nHOURS: \r\n"
    b"SYSTEM RUNNING: YY/MM\r\nUSERS: \r\nAPPLY FOR HUB: \r\nHUB TOVARO ADDRESS: \r\n"
    b"OTHER ADDRESS: \r\n"
)


def continue_through_boxes(pane):
    """The two boxes of the opening and of the end, each taking C once it is drawn whole."""
    pane.wait_for_text_at(15, 29, "(C)ontinue")
    pane.type("c")
    pane.wait_for_text_at(20, 39, "(C)ontinue")
    pane.type("c")


def fill_in_and_save(pane):
    """The keys of one application, from the opening to the end of the run."""
    pane.start()
    continue_through_boxes(pane)
    pane.wait_for_text_at(1, 25, "Tovaro Node Application Form")
    for value in ["Ann Lee", "37", "121175", "15550100142", "12 Elm St. #4"]:
        pane.type(value)
        pane.send("Enter")
    pane.type("Fairhavex")
    pane.send("BSpace")
    pane.type("n")
    pane.wait_for_text("1-555-010-0142")
    pane.wait_for_text("Fairhaven")
    pane.send("C-F10")
    pane.wait_for_text("SAVE (Y/N)")
    pane.type("y")
    pane.wait_for_text("QUIT (Y/N)")
    pane.type("y")
    continue_through_boxes(pane)
    return pane.exit_status()


def interrupt_while_typing(pane):
    """A name typed, then the run ended from outside before anything is saved."""
    pane.start()
    continue_through_boxes(pane)
    pane.wait_for_text_at(1, 25, "Tovaro Node Application Form")
    pane.type("Bea Orr")
    pane.wait_for_text("Bea Orr")
    pane.interrupt()
    return pane.exit_status()


def in_a_pane(command, keys):
    """Runs a build in a pane of its own, in a scratch directory with a state directory of its
    own, through `keys`; its exit status and the names of the directories."""
    scratch = tempfile.mkdtemp(prefix="nodeapp-e2e-")
    applications = os.path.join(scratch, "applications")
    state = os.path.join(scratch, "state")
    os.mkdir(applications)
    os.mkdir(state)
    # The drafts go to the state directory under Wine too: the program takes a path from / as
    # one on its current drive, Z:, which is the Unix root.
    env = {"LANG": "C.UTF-8", "HOME": scratch, "XDG_STATE_HOME": state}
    with TmuxPane(command, cwd=applications, env=env) as pane:
        status = keys(pane)
    return status, scratch, applications, state


def run(command):
    """Runs one build through the keys; its exit status and the file it saved."""
    status, scratch, applications, _ = in_a_pane(command, fill_in_and_save)
    try:
        saved = os.path.join(applications, "Ann0142.APP")
        if not os.path.exists(saved):
            raise AssertionError(f"no Ann0142.APP; the directory holds {os.listdir(applications)}")
        with open(saved, "rb") as file:
            return status, file.read()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_interrupted(command):
    """The run ended by SIGINT: status 130, nothing saved, the name kept in the draft."""
    status, scratch, applications, state = in_a_pane(command, interrupt_while_typing)
    try:
        problems = []
        if status != 130:
            problems.append(f"interrupted: exit status {status}, not 130")
        if os.listdir(applications):
            problems.append(f"interrupted: files saved: {os.listdir(applications)}")
        drafts = [os.path.join(folder, name) for folder, _, names in os.walk(state)
                  for name in names if name.endswith(".draft")]
        if len(drafts) != 1:
            problems.append(f"interrupted: {len(drafts)} drafts, not 1")
        else:
            with open(drafts[0], "rb") as file:
                if not file.read().startswith(b"NAME: Bea Orr\r\n"):
                    problems.append("interrupted: the draft does not hold the name typed")
        return problems
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check(name, status, saved):
    problems = []
    if status != 0:
        problems.append(f"{name}: exit status {status}, not 0")
    if saved != EXPECTED:
        problems.append(f"{name}: the file differs from what the form saves:\n{saved!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--linux")
    parser.add_argument("emulator", nargs="*")
    arguments = parser.parse_args()
    for tool in ["tmux", "wine"]:
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return SKIPPED

    # The pane runs in a scratch directory: paths given relative to here are made whole.
    emulator = [os.path.abspath(part) if os.path.exists(part) else part
                for part in arguments.emulator]
    program = [*emulator, os.path.abspath(arguments.program)]
    status, saved = run(program)
    problems = check("nodeapp.exe", status, saved)
    if arguments.linux:
        linux_status, linux_saved = run([os.path.abspath(arguments.linux)])
        problems += check("the Linux build", linux_status, linux_saved)
        if saved != linux_saved:
            problems.append(f"the two files differ:\n  .exe:  {saved!r}\n  Linux: {linux_saved!r}")
    problems += check_interrupted(program)
    for problem in problems:
        print(problem)
    if not problems:
        print(f"the file saved under Wine is the Linux build's, {len(saved)} bytes; "
              "the interrupted run kept its draft")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
