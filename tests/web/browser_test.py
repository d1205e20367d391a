#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The form on its web page, in a real browser: the built page folder served on 127.0.0.1,
headless Chromium driven with real key and mouse events through chromedriver, the page's text
copy of the screen read at each step, and the saved application checked byte for byte as the
browser downloaded it.

    tests/web/browser_test.py SITE_FOLDER [--screenshot PNG]

Needs Debian's chromium, chromium-driver and python3-selenium. Talks to nothing but 127.0.0.1.
"""

import argparse
import functools
import http.server
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = None
SCREENSHOT = None
FONT = b""
WAIT_SECONDS = 20

EXPECTED_FILE = (
    b"NAME: Ann Lee\r\n"
    b"AGE: 37\r\n"
    b"BIRTH DATA: 12/11/75\r\n"
    b"VOICE PHONE: 1-555-010-0142\r\n"
    b"ADDRESS: 12 Elm Road\r\n"
    b"         \r\n"
    b"\r\n"
    b"BBS NAME: \r\n"
    b"BBS PHONE:  -   -   -\r\n"
    b"BBS SOFTWARE: \r\n"
    b"BBS MAP NAME: \r\n"
    b"MAILER: \r\n"
    b"CRASH MAIL SUPPORT: \r\n"
    b"MODEM BRAND: \r\n"
    b"MAX BAUD: \r\n"
    b"MNP SUPPORT: \r\n"
    b"HOURS: \r\n"
    b"SYSTEM RUNNING: YY/MM\r\n"
    b"USERS: \r\n"
    b"APPLY FOR HUB: \r\n"
    b"HUB TOVARO ADDRESS: \r\n"
    b"OTHER ADDRESS: \r\n"
)


# The sixteen PC colours as a VGA adapter shows them, as the page must draw them.
PALETTE = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
           "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]
# The page's canvas as one letter a cell pixel: a-p for the palette's colours, ? for any other.
READ_CANVAS = """
    const palette = arguments[0];
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let out = '';
    for (let i = 0; i < data.length; i += 4) {
      const hex = ((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]).toString(16).padStart(6, '0');
      const at = palette.indexOf(hex);
      out += at < 0 ? '?' : String.fromCharCode(97 + at);
    }
    return out;
"""


def cp437_code(glyph):
    """The code page 437 code of a glyph of the text copy (0 for glyphs it does not know)."""
    try:
        return glyph.encode("cp437")[0]
    except UnicodeEncodeError:
        return 0


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """One browser with its own empty profile, on the served page."""

    def __init__(self, url, profile, downloads):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1400,1000"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        for flag in flags:
            options.add_argument(flag)
        options.add_experimental_option("prefs", {
            "download.default_directory": downloads,
            "download.prompt_for_download": False,
        })
        driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver_path), options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        self.url = url
        self.downloads = pathlib.Path(downloads)
        self.open()

    def open(self):
        self.driver.get(self.url)
        self.screen = self.driver.find_element(By.ID, "screen")

    def close(self):
        self.driver.quit()

    # --- Reading the page ---------------------------------------------------------------------
    def lines(self):
        text = self.driver.execute_script(
            "return document.getElementById('screen-text').textContent")
        return text.split("\n")

    def text_at(self, row, column, length):
        """Text of the screen copy at a row and column counted from 1."""
        lines = self.lines()
        line = lines[row - 1] if row - 1 < len(lines) else ""
        return line[column - 1:column - 1 + length]

    def program_state(self):
        return self.driver.execute_script("return document.body.dataset.program")

    def wait_for(self, row, column, text, state="waiting"):
        """Waits until the text stands there and the program waits for the operator."""
        def shown(_):
            return self.text_at(row, column, len(text)) == text and \
                (state is None or self.program_state() == state)
        try:
            WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.05).until(shown)
        except TimeoutException:
            raise AssertionError(
                f"{text!r} did not show at row {row}, column {column} (program "
                f"{self.program_state()}); the screen:\n" + "\n".join(self.lines())) from None

    def canvas(self):
        """The canvas's pixels: canvas()[row][column] is a palette letter, rows of 640."""
        letters = self.driver.execute_script(READ_CANVAS, PALETTE)
        return [letters[y * 640:(y + 1) * 640] for y in range(400)]

    def cell(self, pixels, row, column):
        """The 16 lines of 8 pixels of a cell counted from 1."""
        return [pixels[(row - 1) * 16 + y][(column - 1) * 8:column * 8] for y in range(16)]

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    # --- Typing -------------------------------------------------------------------------------
    def keys(self, *keys):
        self.driver.execute_script("document.getElementById('screen').focus()")
        ActionChains(self.driver).send_keys(*keys).perform()

    def ctrl(self, key):
        self.driver.execute_script("document.getElementById('screen').focus()")
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(
            Keys.CONTROL).perform()

    def paste(self, text):
        # What the browser hands the page on Ctrl V, with the text as the clipboard's.
        self.driver.execute_script("""
            const data = new DataTransfer();
            data.setData('text/plain', arguments[0]);
            document.getElementById('screen').focus();
            document.getElementById('screen').dispatchEvent(
                new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
        """, text)

    def click_cell(self, row, column):
        """A left click in the middle of a screen cell (counted from 1)."""
        box = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];",
            self.screen)
        x = (column - 0.5) * box[0] / 80 - box[0] / 2
        y = (row - 0.5) * box[1] / 25 - box[1] / 2
        ActionChains(self.driver).move_to_element_with_offset(self.screen, x, y).click().perform()

    # --- The form's steps ---------------------------------------------------------------------
    def pass_opening(self):
        self.wait_for(16, 30, "(C)ontinue")
        self.keys("c")
        self.wait_for(21, 40, "(C)ontinue")
        self.keys("c")
        self.wait_for(2, 26, "Tovaro Node Application Form")

    def downloaded(self, name):
        path = self.downloads / name
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if path.exists() and not (self.downloads / (name + ".crdownload")).exists():
                return path.read_bytes()
            time.sleep(0.05)
        raise AssertionError(f"{name} was not downloaded; the folder holds "
                             f"{sorted(p.name for p in self.downloads.iterdir())}")


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="nodeapp-web-")
        profile = os.path.join(self.scratch, "profile")
        downloads = os.path.join(self.scratch, "downloads")
        os.mkdir(downloads)
        self.page = Page(self.url, profile, downloads)

    def tearDown(self):
        self.page.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def fill_and_save(self):
        page = self.page
        page.keys("Ann Lee", Keys.ENTER, "37", Keys.ENTER, "121175", Keys.ENTER, "15550100142")
        page.wait_for(5, 55, "1-555-010-0142")
        self.assertEqual(page.text_at(4, 16, 7), "Ann Lee")
        self.assertEqual(page.text_at(4, 60, 2), "37")
        self.assertEqual(page.text_at(5, 17, 8), "12/11/75")
        page.keys(Keys.ENTER)
        page.paste("12 Elm Road")
        page.wait_for(6, 14, "12 Elm Road")
        if SCREENSHOT:
            page.driver.save_screenshot(SCREENSHOT)
        page.ctrl(Keys.F10)
        page.wait_for(12, 25, "SAVE (Y/N): ")
        page.keys("y")
        page.wait_for(16, 29, "QUIT (Y/N): ")
        page.keys("n")
        page.wait_for(5, 17, "MM/DD/YY")  # the form is reset after saving
        self.assertEqual(page.text_at(4, 16, 7), "       ")

    def test_saved_application_is_downloaded_and_kept_in_the_browser(self):
        page = self.page
        page.pass_opening()
        self.fill_and_save()
        self.assertEqual(page.downloaded("Ann0142.APP"), EXPECTED_FILE)
        self.assertIn("Ann0142.APP", page.driver.find_element(By.ID, "drive-files").text)

        # Ctrl F5: the only application on drive C: loads at once.
        page.ctrl(Keys.F5)
        page.wait_for(4, 16, "Ann Lee")
        self.assertEqual(page.text_at(6, 14, 11), "12 Elm Road")

        # A later visit finds it still there.
        page.open()
        page.pass_opening()
        page.ctrl(Keys.F5)
        page.wait_for(4, 16, "Ann Lee")
        self.assertEqual(page.text_at(5, 55, 14), "1-555-010-0142")

    def assert_glyph(self, lines, code, where, foreground=None, background=None):
        """The cell shows the font's glyph of `code` in two palette colours."""
        glyph = FONT[code * 16:code * 16 + 16]
        ink = {lines[y][x] for y in range(16) for x in range(8) if glyph[y] & (0x80 >> x)}
        paper = {lines[y][x] for y in range(16) for x in range(8) if not glyph[y] & (0x80 >> x)}
        self.assertTrue(len(ink) <= 1 and len(paper) <= 1 and "?" not in ink | paper,
                        f"{where}: not glyph {code} in two PC colours:\n" + "\n".join(lines))
        if foreground is not None and ink:
            self.assertEqual(ink, {chr(97 + foreground)}, where)
        if background is not None and paper:
            self.assertEqual(paper, {chr(97 + background)}, where)

    def sample_cell(self, row, column, seconds=2.0):
        """The looks a cell takes over a while: a set of its 16 lines as tuples."""
        seen = set()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            seen.add(tuple(self.page.cell(self.page.canvas(), row, column)))
            time.sleep(0.04)
        return seen

    def test_screen_is_drawn_in_the_pc_font_and_colours_with_blink_and_cursor(self):
        page = self.page
        page.wait_for(16, 30, "(C)ontinue")
        # "(C)ontinue" blinks: its C shows in yellow, then not at all, and back.
        looks = self.sample_cell(16, 31)
        blank = [look for look in looks if len(set("".join(look))) == 1]
        shown = [look for look in looks if len(set("".join(look))) == 2]
        self.assertTrue(blank and shown, f"the blinking C took {len(looks)} looks")
        self.assert_glyph(list(shown[0]), ord("C"), "blinking C", foreground=14)

        page.keys("c")
        page.wait_for(21, 40, "(C)ontinue")
        page.keys("c")
        page.wait_for(2, 26, "Tovaro Node Application Form")
        time.sleep(0.3)  # the last drawing reaches the canvas at the next frame
        pixels, lines = page.canvas(), page.lines()
        for row in range(1, 26):
            for column in range(1, 81):
                if (row, column) == (4, 16):
                    continue  # the cursor's cell
                code = cp437_code(lines[row - 1][column - 1])
                self.assert_glyph(page.cell(pixels, row, column), code, f"row {row}, column {column}")
        self.assert_glyph(page.cell(pixels, 2, 26), ord("T"), "title", foreground=11, background=4)

        # The cursor in the name field blinks; overtype shows an underline on lines 13 and 14,
        # insert (Ins) a block on lines 0 to 14, in the colour of the blank under it: light
        # grey on blue.
        underline = ["b" * 8] * 13 + ["h" * 8] * 2 + ["b" * 8]
        block = ["h" * 8] * 15 + ["b" * 8]
        looks = self.sample_cell(4, 16)
        self.assertIn(tuple(underline), looks)
        self.assertIn(tuple(["b" * 8] * 16), looks)  # the off phase of the blink
        page.keys(Keys.INSERT)
        WebDriverWait(page.driver, WAIT_SECONDS).until(
            lambda _: tuple(block) in self.sample_cell(4, 16, 0.5))

        # Whole device pixels per screen pixel.
        scale = page.driver.execute_script("""
            const canvas = document.getElementById('screen');
            return canvas.getBoundingClientRect().width * window.devicePixelRatio / 640;""")
        self.assertEqual(scale, int(scale))
        self.assertGreaterEqual(scale, 1)

    def test_keys_the_browser_keeps_have_ctrl_f_and_a_digit(self):
        page = self.page
        page.pass_opening()
        # Which keys the page keeps from the browser, as the browser's own handling sees them.
        page.driver.execute_script("""
            window.keptKeys = [];
            document.addEventListener('keydown',
                (e) => window.keptKeys.push([e.key, e.ctrlKey, e.defaultPrevented]));""")
        page.keys("Bo")
        page.wait_for(4, 16, "Bo ")
        # Ctrl F then 1: the keyboard help; C closes it.
        page.ctrl("f")
        page.keys("1")
        page.wait_for(4, 22, "KEYBOARD HELP")
        page.keys("c")
        page.wait_for(4, 16, "Bo ")
        # Ctrl F then 8: the form is cleared.
        page.ctrl("f")
        page.keys("8")
        page.wait_for(4, 16, "   ")
        # Ctrl F then 0: save and quit.
        page.ctrl("f")
        page.keys("0")
        page.wait_for(12, 25, "SAVE (Y/N): ")
        page.keys(Keys.TAB)
        page.ctrl("v")
        kept = {(key, ctrl): prevented
                for key, ctrl, prevented in page.driver.execute_script("return window.keptKeys")}
        self.assertEqual(kept[("f", True)], True)  # no find bar
        self.assertEqual(kept[("B", False)], True)
        self.assertEqual(kept[("Tab", False)], False)  # Tab moves the focus
        self.assertEqual(kept[("v", True)], False)  # Ctrl V pastes

    def test_message_box_okay_answers_a_mouse_click(self):
        page = self.page
        page.pass_opening()
        page.ctrl(Keys.F5)  # drive C: holds no application yet
        page.wait_for(11, 20, "No match found!", state=None)
        page.wait_for(14, 37, "Okay", state=None)
        page.keys(Keys.SPACE)  # keys other than Enter leave the box open
        page.click_cell(14, 39)
        page.wait_for(2, 26, "Tovaro Node Application Form")
        self.assertNotIn("Okay", "\n".join(page.lines()))

    def test_added_files_are_listed_by_ctrl_f5(self):
        page = self.page
        page.pass_opening()
        upload = pathlib.Path(self.scratch) / "Kim0007.APP"
        upload.write_bytes(EXPECTED_FILE.replace(b"Ann Lee", b"Kim Park"))
        other = pathlib.Path(self.scratch) / "notes.txt"
        other.write_bytes(b"not an application\r\n")
        field = page.driver.find_element(By.ID, "file-input")
        field.send_keys(str(upload) + "\n" + str(other))
        WebDriverWait(page.driver, WAIT_SECONDS).until(lambda _: "Kim0007.APP" in page.status())
        self.assertIn("notes.txt", page.status())  # left out: not an application
        page.ctrl(Keys.F5)
        page.wait_for(4, 16, "Kim Park")

        # A file dropped on the page: Ctrl F5 now has two to choose from.
        page.driver.execute_script("""
            const data = new DataTransfer();
            data.items.add(new File([arguments[0]], 'Lou0008.APP'));
            document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));
        """, EXPECTED_FILE.replace(b"Ann Lee", b"Lou Tan").decode("ascii"))
        WebDriverWait(page.driver, WAIT_SECONDS).until(lambda _: "Lou0008.APP" in page.status())
        page.ctrl(Keys.F5)
        page.wait_for(17, 14, "KIM0007.APP")
        self.assertEqual(page.text_at(17, 28, 11), "LOU0008.APP")
        self.assertIn("C:\\NODEAPP\\*.APP", page.lines()[15])

    def test_quitting_ends_the_program_with_code_zero(self):
        page = self.page
        page.pass_opening()
        page.ctrl(Keys.F10)
        page.wait_for(12, 25, "SAVE (Y/N): ")
        page.keys("n")
        page.wait_for(16, 29, "QUIT (Y/N): ")
        page.keys("y")
        page.wait_for(16, 30, "(C)ontinue")
        page.keys("c")
        page.wait_for(21, 40, "(C)ontinue")
        page.keys("c")
        WebDriverWait(page.driver, WAIT_SECONDS * 2).until(
            lambda _: page.program_state() == "ended")
        self.assertEqual(page.driver.execute_script("return document.body.dataset.exitCode"), "0")
        self.assertIn("ended", page.status())
        self.assertEqual(os.listdir(page.downloads), [])  # nothing was saved


def main():
    global SITE, SCREENSHOT, FONT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", help="the built page folder")
    parser.add_argument("--screenshot", help="where to write a picture of the filled form")
    args, rest = parser.parse_known_args()
    SITE = os.path.abspath(args.site)
    FONT = pathlib.Path(SITE, "font-8x16.bin").read_bytes()
    SCREENSHOT = args.screenshot and os.path.abspath(args.screenshot)
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"web: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
