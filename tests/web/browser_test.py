#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The form on its web page, in a real browser: the built page folder served on 127.0.0.1,
headless Chromium driven with real key and mouse events through chromedriver, the page's text
copy of the screen read at each step, and the saved application checked byte for byte as the
browser downloaded it.

    tests/web/browser_test.py SITE_FOLDER [--screenshot PNG] [-k PATTERN]

The screen, keys and mouse are tested here; drive C: (saves that fail, several tabs, removing
and adding files) in drive_test.py; the page they share is web_page.py.

Needs Debian's chromium, chromium-driver and python3-selenium. Talks to nothing but 127.0.0.1.
"""

import argparse
import os
import pathlib
import sys
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import web_page
from web_page import EXPECTED_FILE, WAIT_SECONDS, PageTestCase, cp437_code


class WebPageTest(PageTestCase):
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
        if web_page.SCREENSHOT:
            page.driver.save_screenshot(web_page.SCREENSHOT)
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
        glyph = web_page.FONT[code * 16:code * 16 + 16]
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


# The test modules beside this one; `-k PATTERN` picks tests by name.
TEST_MODULES = ["browser_test", "drive_test", "fit_and_touch_test", "narration_test",
                "page_behaviour_test", "draft_test"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", help="the built page folder")
    parser.add_argument("--screenshot", help="where to write a picture of the filled form")
    args, rest = parser.parse_known_args()
    web_page.SITE = os.path.abspath(args.site)
    web_page.FONT = pathlib.Path(web_page.SITE, "font-8x16.bin").read_bytes()
    web_page.SCREENSHOT = args.screenshot and os.path.abspath(args.screenshot)
    result = unittest.main(argv=[sys.argv[0]] + rest + TEST_MODULES, module=None, exit=False,
                           verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"web: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
