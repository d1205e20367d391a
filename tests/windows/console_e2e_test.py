#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""nodeapp.exe in the Windows console, run by Wine in a tmux pane: the opening boxes passed,
the form filled in with tmux's keys, saved with Ctrl F10 and Y, quit with Y; the saved file
must hold exactly the bytes the Linux build saves for the same keys, and, given the Linux
build (--linux), that build is run through the same keys and its file compared too.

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


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\")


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


def run(command, windows):
    """Runs one build through the keys; its exit status and the file it saved."""
    with tempfile.TemporaryDirectory(prefix="nodeapp-e2e-") as scratch:
        applications = os.path.join(scratch, "applications")
        state = os.path.join(scratch, "state")
        os.mkdir(applications)
        os.mkdir(state)
        env = {"LANG": "C.UTF-8", "HOME": scratch,
               "XDG_STATE_HOME": windows_path(state) if windows else state}
        with TmuxPane(command, cwd=applications, env=env) as pane:
            status = fill_in_and_save(pane)
        saved = os.path.join(applications, "Ann0142.APP")
        if not os.path.exists(saved):
            raise AssertionError(f"no Ann0142.APP; the directory holds {os.listdir(applications)}")
        with open(saved, "rb") as file:
            return status, file.read()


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
    status, saved = run([*emulator, os.path.abspath(arguments.program)], windows=True)
    problems = check("nodeapp.exe", status, saved)
    if arguments.linux:
        linux_status, linux_saved = run([os.path.abspath(arguments.linux)], windows=False)
        problems += check("the Linux build", linux_status, linux_saved)
        if saved != linux_saved:
            problems.append(f"the two files differ:\n  .exe:  {saved!r}\n  Linux: {linux_saved!r}")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"the file saved under Wine is the Linux build's, {len(saved)} bytes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
