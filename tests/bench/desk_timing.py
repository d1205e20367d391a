#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times --check, --list and --export on many applications against cat reading the same files.

For each count it makes a directory of that many application files (as the form writes them,
each with its own name and phones; a few values with code page 437 letters), reads them once
to have them in the page cache, then times, each NODEAPP_RUNS times (default 5), with the
output thrown away:
  - cat: the files' bytes read by cat (given the names by xargs, in as few runs as fit);
  - nodeapp --check DIR, --list DIR, --export=csv DIR and --export=json DIR;
and prints the medians, each command's ratio to cat, and its peak resident size (measured by
GNU time, /usr/bin/time, where it is installed).
This is a measurement, not a test: it prints figures.

Usage: desk_timing.py path/to/nodeapp [counts...]   (default counts: 1000 10000 100000)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PREFIXES = ["NAME: ", "AGE: ", "BIRTH DATA: ", "VOICE PHONE: ", "ADDRESS: ", "         ", "",
            "BBS NAME: ", "BBS PHONE: ", "BBS SOFTWARE: ", "BBS MAP NAME: ", "MAILER: ",
            "CRASH MAIL SUPPORT: ", "MODEM BRAND: ", "MAX BAUD: ", "MNP SUPPORT: ", "HOURS: ",
            "SYSTEM RUNNING: ", "USERS: ", "APPLY FOR HUB: ", "HUB TOVARO ADDRESS: ",
            "OTHER ADDRESS: "]


def application(i):
    values = [f"Sysop Number {i}".encode(), b"42", b"03/14/84",
              f"1-555-{i // 10000:03d}-{i % 10000:04d}".encode(), b"12 Elm Road",
              b"Caf\x82 Street" if i % 7 == 0 else b"Springfield",
              f"Board {i}, the BBS".encode(), f"1-556-{i // 10000:03d}-{i % 10000:04d}".encode(),
              b"Wildcat 4.0", b"ELMBBS", b"FrontDoor", b"YES", b"US Robotics", b"14400", b"YES",
              b"24 hours", b"91/06", b"350", b"NO", b"1:234/5", b""]
    lines, k = [], 0
    for number, prefix in enumerate(PREFIXES):
        if number == 6:
            lines.append(b"")
            continue
        lines.append(prefix.encode() + values[k])
        k += 1
    return b"".join(line + b"\r\n" for line in lines)


def make_directory(root, count):
    directory = os.path.join(root, str(count))
    os.mkdir(directory)
    for i in range(count):
        with open(os.path.join(directory, f"S{i:07d}.APP"), "wb") as file:
            file.write(application(i))
    return directory


TIME = shutil.which("time", path="/usr/bin:/bin")


def run_timed(arguments, environment):
    """Seconds the command took, and its peak resident size in kB when GNU time is installed
    (a child of this Python process would count the pages of Python's own that it started
    with; the small time program's child does not)."""
    with tempfile.NamedTemporaryFile("r") as report:
        wrapped = [TIME, "-q", "-o", report.name, "-f", "%M"] + arguments if TIME else arguments
        start = time.monotonic()
        subprocess.run(wrapped, env=environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        elapsed = time.monotonic() - start
        size = report.read().strip() if TIME else "?"
    return elapsed, size


def cat_all(directory):
    names = sorted(os.listdir(directory))
    with subprocess.Popen(["xargs", "-0", "cat", "--"], cwd=directory, stdin=subprocess.PIPE,
                          stdout=subprocess.DEVNULL) as process:
        start = time.monotonic()
        process.stdin.write("\0".join(names).encode())
        process.stdin.close()
        process.wait()
        return time.monotonic() - start


def main():
    binary = os.path.abspath(sys.argv[1])
    counts = [int(c) for c in sys.argv[2:]] or [1000, 10000, 100000]
    runs = int(os.environ.get("NODEAPP_RUNS", "5"))
    root = tempfile.mkdtemp(prefix="desk-timing-")
    try:
        for count in counts:
            directory = make_directory(root, count)
            cat_all(directory)  # into the page cache
            cat = statistics.median(cat_all(directory) for _ in range(runs))
            print(f"{count:>7} applications: cat {cat * 1000:.0f} ms")
            for option in ("--check", "--list", "--export=csv", "--export=json"):
                times, sizes = [], []
                for _ in range(runs):
                    elapsed, size = run_timed([binary, option, directory],
                                              dict(os.environ, COLUMNS="100"))
                    times.append(elapsed)
                    sizes.append(size)
                median = statistics.median(times)
                print(f"    {option:<14} {median * 1000:6.0f} ms  {median / cat:4.2f}x cat"
                      f"  (runs: {', '.join(f'{t * 1000:.0f}' for t in times)})"
                      f"  peak RSS {sizes[-1]} kB")
            shutil.rmtree(directory)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
