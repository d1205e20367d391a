#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page's cost while the form waits for a key: the main thread's busy time (Chromium's
TaskDuration) over windows of a few seconds, as a share of one core, median of the windows.
Several page folders are measured in turns, in one run, so that they can be compared.

    tests/bench/web_idle_cpu.py SITE_FOLDER [SITE_FOLDER...] [--windows N] [--seconds S]

Needs Debian's chromium, chromium-driver and python3-selenium; serves on 127.0.0.1 only.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "web"))
import web_page  # noqa: E402  (the page driver of the browser test)


def busy_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sites", nargs="+")
    parser.add_argument("--windows", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=4.0)
    args = parser.parse_args()

    pages = []
    scratch = tempfile.mkdtemp(prefix="nodeapp-web-bench-")
    try:
        for number, site in enumerate(args.sites):
            server = web_page.serve(os.path.abspath(site))
            folder = pathlib.Path(scratch, str(number))
            (folder / "downloads").mkdir(parents=True)
            page = web_page.Page(f"http://127.0.0.1:{server.server_address[1]}/",
                                     str(folder / "profile"), str(folder / "downloads"))
            page.driver.execute_cdp_cmd("Performance.enable", {})
            page.pass_opening()
            pages.append((site, server, page, []))
        for _ in range(args.windows):
            for site, _, page, shares in pages:
                start_busy, start = busy_seconds(page.driver), time.monotonic()
                time.sleep(args.seconds)
                shares.append((busy_seconds(page.driver) - start_busy) / (time.monotonic() - start))
        for site, server, page, shares in pages:
            print(f"{site}: median {100 * statistics.median(shares):.2f}% of one core "
                  f"(windows: {', '.join(f'{100 * s:.2f}' for s in shares)})")
            page.close()
            server.shutdown()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
