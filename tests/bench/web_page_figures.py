#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page's figures, for several page folders side by side in one run: accessibility
violations found by axe-core at 1280x800 and on a 390x844 phone, the phone's layout shift, the
time to the first key the program accepts, the time from a key to the canvas drawing it
(median and 95th percentile), the main thread's share of a core while the form waits, and the
bytes the page downloads, gzipped.

    tests/bench/web_page_figures.py SITE_FOLDER [SITE_FOLDER...] [--keys N] [--axe AXE_JS]

axe-core comes from npm: without --axe it is installed into a temporary folder (and the axe
figures are left out, saying so, where npm cannot fetch it). Needs Debian's chromium,
chromium-driver and python3-selenium; serves on 127.0.0.1 only.
"""

import argparse
import gzip
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "web"))
import web_page  # noqa: E402  (the page driver of the browser test)

# Installed before the page's own scripts: when the program first accepts keys, each key's
# time, and each time the canvas is drawn on.
PROBES = """
    window.figures = {running: null, keys: [], draws: []};
    new MutationObserver(() => {
      const state = document.body && document.body.dataset.program;
      if (figures.running === null && (state === 'running' || state === 'waiting')) {
        figures.running = performance.now();
      }
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-program']});
    window.addEventListener('keydown', (e) => figures.keys.push(e.timeStamp), true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function () {
      figures.draws.push(performance.now());
      return put.apply(this, arguments);
    };
"""

RUN_AXE = """
    const done = arguments[arguments.length - 1];
    axe.run(document, {resultTypes: ['violations']})
      .then((r) => done(r.violations.map((v) => v.id + ' (' + v.nodes.length + ')')),
            (e) => done(['axe failed: ' + e]));
"""


def install_axe(scratch):
    """axe.min.js from npm in a temporary folder, or None."""
    folder = pathlib.Path(scratch, "npm")
    try:
        subprocess.run(["npm", "install", "--silent", "--no-audit", "--no-fund", "--prefix",
                        str(folder), "axe-core"], check=True, capture_output=True, timeout=300)
    except (OSError, subprocess.SubprocessError) as error:
        print(f"axe-core: left out, npm could not install it ({error})")
        return None
    return folder / "node_modules" / "axe-core" / "axe.min.js"


def gzipped_bytes(site):
    return sum(len(gzip.compress(path.read_bytes(), 9))
               for path in pathlib.Path(site).iterdir() if path.is_file()
               and not path.name.endswith(".LICENSE"))


def window(page, width, height, mobile):
    page.emulate_window(width, height, 3 if mobile else 1, mobile)


class Measured:
    def __init__(self, site, scratch, axe):
        self.site = site
        self.server = web_page.serve(os.path.abspath(site))
        folder = pathlib.Path(tempfile.mkdtemp(dir=scratch))
        (folder / "downloads").mkdir()
        self.page = web_page.Page(f"http://127.0.0.1:{self.server.server_address[1]}/",
                                  str(folder / "profile"), str(folder / "downloads"), PROBES)
        self.axe = axe
        self.figures = {"first key accepted (ms)": [], "layout shift, 390x844": [],
                        "key to canvas (ms)": [], "idle main thread (% of a core)": []}
        self.violations = {}

    def close(self):
        self.page.close()
        self.server.shutdown()

    def measure_opening(self):
        """A fresh visit on a phone: when keys are first accepted, and the layout shift."""
        window(self.page, 390, 844, True)
        self.page.open()
        self.page.wait_for(16, 30, "(C)ontinue")
        self.figures["first key accepted (ms)"].append(
            self.page.driver.execute_script("return figures.running"))
        self.figures["layout shift, 390x844"].append(
            self.page.driver.execute_async_script(web_page.LAYOUT_SHIFT))

    def measure_axe(self):
        if not self.axe:
            return
        for width, height, mobile in ((1280, 800, False), (390, 844, True)):
            window(self.page, width, height, mobile)
            self.page.open()
            self.page.pass_opening()
            self.page.driver.execute_script(self.axe)
            self.violations[f"{width}x{height}"] = self.page.driver.execute_async_script(RUN_AXE)

    def measure_keys(self, count):
        """Letters and Backspace in turn in the name field, each waited for on the canvas."""
        window(self.page, 1280, 800, False)
        self.page.open()
        self.page.pass_opening()
        driver = self.page.driver
        for number in range(count):
            before = driver.execute_script("return figures.draws.length")
            self.page.keys("x" if number % 2 == 0 else web_page.Keys.BACKSPACE)
            deadline = time.monotonic() + 5
            while driver.execute_script("return figures.draws.length") == before and \
                    time.monotonic() < deadline:
                time.sleep(0.01)
            time.sleep(0.05)
        keys, draws = driver.execute_script("return [figures.keys, figures.draws]")
        for key in keys[-count:]:
            later = [draw for draw in draws if draw >= key]
            if later:
                self.figures["key to canvas (ms)"].append(later[0] - key)

    def idle_window(self, seconds):
        driver = self.page.driver
        busy = lambda: next(m["value"] for m in driver.execute_cdp_cmd(
            "Performance.getMetrics", {})["metrics"] if m["name"] == "TaskDuration")
        start_busy, start = busy(), time.monotonic()
        time.sleep(seconds)
        self.figures["idle main thread (% of a core)"].append(
            100 * (busy() - start_busy) / (time.monotonic() - start))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sites", nargs="+")
    parser.add_argument("--keys", type=int, default=60)
    parser.add_argument("--visits", type=int, default=3)
    parser.add_argument("--axe", help="axe.min.js (otherwise installed from npm)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="nodeapp-web-figures-")
    try:
        axe_path = args.axe or install_axe(scratch)
        axe = pathlib.Path(axe_path).read_text() if axe_path else None
        runs = [Measured(site, scratch, axe) for site in args.sites]
        for run in runs:
            run.measure_axe()
        for _ in range(args.visits):  # in turns, so that both meet the same machine
            for run in runs:
                run.measure_opening()
        for run in runs:
            run.measure_keys(args.keys)
        for run in runs:
            run.page.driver.execute_cdp_cmd("Performance.enable", {})
        for _ in range(3):
            for run in runs:
                run.idle_window(3.0)
        for run in runs:
            print(f"\n{run.site}")
            for size, found in run.violations.items():
                print(f"  axe-core violations at {size}: {len(found)} {', '.join(found)}")
            for name, values in run.figures.items():
                if not values:
                    continue
                line = f"  {name}: median {statistics.median(values):.3f}"
                if name.startswith("key to canvas"):
                    line += f", p95 {percentile(values, 0.95):.3f} ({len(values)} keys)"
                print(line)
            print(f"  bytes gzipped: {gzipped_bytes(run.site):,}")
            run.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
