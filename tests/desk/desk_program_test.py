#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads nodeapp's export of the fixtures back with Python's csv and json modules.

First the program itself, without a terminal, gives the golden outputs of --check and --list
(which the desk's C++ tests compare with the commands' own) and their statuses.

Each application's row must give the 21 values the form holds after loading it
(golden/values.tsv, which the desk's C++ tests check against the form itself), under the
stable column names; every value must also be the file's own bytes read as code page 437,
and the files that are no applications must be left out with status 1.

Usage: desk_program_test.py path/to/nodeapp path/to/tests/desk
"""

import csv
import io
import json
import os
import subprocess
import sys

COLUMNS = ["name", "age", "birth_date", "voice_phone", "address", "address_2", "bbs_name",
           "bbs_phone", "bbs_software", "bbs_map_name", "mailer", "crash_mail", "modem_brand",
           "max_baud", "mnp", "hours", "running_since", "users", "hub", "hub_address",
           "other_address"]
NOT_APPLICATIONS = {"fixtures/Notes.APP", "fixtures/Prefix.APP", "fixtures/Short.APP"}


def export(binary, desk, form):
    run = subprocess.run([binary, "--export=" + form, "fixtures"], cwd=desk, capture_output=True,
                         check=False)
    assert run.returncode == 1, f"--export={form}: status {run.returncode}"
    skipped = {line.split(": ")[1] for line in run.stderr.decode().splitlines()}
    assert skipped == NOT_APPLICATIONS, f"--export={form} skipped {skipped}"
    return run.stdout


def main():
    binary, desk = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(desk, "golden", "values.tsv"), encoding="utf-8", newline="") as table:
        expected = {}
        for line in table.read().split("\n")[:-1]:
            file, *values = line.split("\t")
            expected[file] = values
    failures = []

    with open(os.path.join(desk, "golden", "check.txt"), "rb") as golden:
        check_golden = golden.read()
    with open(os.path.join(desk, "golden", "list-80.txt"), "rb") as golden:
        list_golden = golden.read()
    environment = dict(os.environ, COLUMNS="80")
    for arguments, status, output in ((["--check", "fixtures"], 1, check_golden),
                                      (["--check", "fixtures/Ann0142.APP", "fixtures/Caf0150.APP"],
                                       0, b""),
                                      (["--list", "fixtures"], 1, list_golden)):
        run = subprocess.run([binary] + arguments, cwd=desk, capture_output=True,
                             stdin=subprocess.DEVNULL, env=environment, check=False)
        if run.returncode != status or run.stdout != output:
            failures.append(f"{arguments}: status {run.returncode}, output\n{run.stdout.decode()}")

    text = export(binary, desk, "csv").decode("utf-8")
    assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "CSV lines end in CR LF"
    rows = list(csv.reader(io.StringIO(text, newline="")))
    if rows[0] != ["file"] + COLUMNS:
        failures.append(f"CSV header {rows[0]}")
    csv_values = {row[0]: row[1:] for row in rows[1:]}
    if any(len(row) != 22 for row in rows):
        failures.append("a CSV row without 22 fields")

    json_values = {}
    for line in export(binary, desk, "json").decode("utf-8").splitlines():
        record = json.loads(line)
        if list(record) != ["file"] + COLUMNS:
            failures.append(f"JSON keys {list(record)}")
        json_values[record["file"]] = [record[name] for name in COLUMNS]

    for name, got in (("CSV", csv_values), ("JSON", json_values)):
        if got != expected:
            for file in sorted(set(got) | set(expected)):
                if got.get(file) != expected.get(file):
                    failures.append(f"{name} {file}: {got.get(file)} != {expected.get(file)}")

    # Each value stands in its line as code page 437 bytes (Python's own table; it has no
    # glyphs for the control codes, so values holding one are passed over).
    for file, values in expected.items():
        with open(os.path.join(desk, file), "rb") as application:
            lines = application.read().replace(b"\r\n", b"\n").split(b"\n")
        for index, value in enumerate(values):
            line = lines[index if index < 6 else index + 1]
            try:
                encoded = value.encode("cp437")
            except UnicodeEncodeError:
                continue
            if encoded not in line:
                failures.append(f"{file} {COLUMNS[index]}: {value!r} is not in {line!r}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
