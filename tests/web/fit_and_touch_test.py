# SPDX-License-Identifier: MIT
"""The screen on windows of every size, and the form on a phone, in a real browser: the screen
fills the room it has in its 8:5 shape and is never cut off, nothing moves once it is drawn,
and the form can be filled in and saved by taps alone. Run by browser_test.py."""

import time

from selenium.webdriver.common.by import By

from web_page import EXPECTED_FILE, LAYOUT_SHIFT, PageTestCase

# Where the screen and the tool row below it stand, in CSS pixels.
SCREEN_BOX = """
    const screen = document.getElementById('screen').getBoundingClientRect();
    const tools = document.getElementById('tools').getBoundingClientRect();
    return {left: screen.left, top: screen.top, width: screen.width, height: screen.height,
            toolsBottom: tools.bottom, windowWidth: innerWidth, windowHeight: innerHeight,
            ratio: devicePixelRatio,
            whole: document.getElementById('screen').classList.contains('whole-pixels')};
"""

class ScreenFitTest(PageTestCase):
    def settled_box(self):
        """The screen's box once two readings a moment apart agree."""
        last = None
        for _ in range(50):
            box = self.page.driver.execute_script(SCREEN_BOX)
            if box == last:
                return box
            last = box
            time.sleep(0.1)
        return last

    def test_the_screen_fills_each_window_in_its_shape_and_is_never_cut_off(self):
        self.page.pass_opening()
        # window, whether a whole number of CSS pixels a pixel fits (within a tenth)
        cases = [((1280, 800), False), ((1400, 1000), True), ((500, 700), False),
                 ((390, 844), False), ((2560, 1440), True), ((320, 200), False)]
        for (width, height), whole in cases:
            with self.subTest(window=f"{width}x{height}"):
                self.page.emulate_window(width, height)
                box = self.settled_box()
                self.assertGreaterEqual(box["left"], 0)
                self.assertGreaterEqual(box["top"], 0)
                self.assertLessEqual(box["left"] + box["width"], box["windowWidth"])
                self.assertLessEqual(box["toolsBottom"], box["windowHeight"] + 0.5)
                self.assertAlmostEqual(box["width"] / box["height"], 1.6, places=2)
                self.assertEqual(box["whole"], whole)
                if whole:
                    self.assertEqual(box["width"] % 640, 0)
                # The room left is less than a tenth of either side, or capped at three times.
                room = min(box["windowWidth"] - 16, (box["windowHeight"] - 70) * 1.6)
                self.assertTrue(box["width"] >= 0.85 * room or box["width"] == 1920,
                                f"{box['width']} of {room}")

    def test_zoom_makes_the_screen_larger(self):
        self.page.pass_opening()
        sizes = []
        for zoom in (1, 2, 4):  # zoom: fewer CSS pixels in the window, each larger
            self.page.emulate_window(2560 // zoom, 1440 // zoom, ratio=zoom)
            box = self.settled_box()
            sizes.append(box["width"] * box["ratio"])
        self.assertLess(sizes[0], sizes[1])
        self.assertLessEqual(sizes[2], sizes[1] * 1.01)  # filled: zoom cannot go past the window

    def test_full_screen_button(self):
        page = self.page
        page.pass_opening()
        page.driver.find_element(By.ID, "full-screen").click()
        page.wait_until("full screen", lambda: page.driver.execute_script(
            "return document.fullscreenElement && document.fullscreenElement.id") == "screen-frame")
        page.driver.execute_script("document.exitFullscreen()")

    def test_a_phone_sees_no_layout_shift(self):
        self.page.emulate_window(390, 844, ratio=3, mobile=True)
        self.page.open()
        self.page.wait_for(16, 30, "(C)ontinue")
        shift = self.page.driver.execute_async_script(LAYOUT_SHIFT)
        self.assertLess(shift, 0.05)


class TouchTest(PageTestCase):
    def setUp(self):
        super().setUp()
        self.page.emulate_window(390, 844, ratio=3, mobile=True)
        self.page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                               {"enabled": True, "maxTouchPoints": 5})
        self.page.open()

    def tap(self, element):
        box = self.page.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", element)
        point = [{"x": box[0], "y": box[1]}]
        for kind, points in (("touchStart", point), ("touchEnd", [])):
            self.page.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                             {"type": kind, "touchPoints": points})

    def tap_key(self, label):
        self.tap(self.page.driver.find_element(
            By.XPATH, f"//div[@id='touch-keys']/button[normalize-space()='{label}']"))

    def type(self, text):
        """What an on-screen keyboard types into the focused input."""
        self.page.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def test_the_form_is_filled_in_and_saved_by_taps(self):
        page = self.page
        page.wait_for(16, 30, "(C)ontinue")
        self.tap(page.screen)
        self.assertEqual(page.focused()[0], "touch-input")  # the on-screen keyboard comes up
        self.assertTrue(page.driver.find_element(By.ID, "touch-keys").is_displayed())
        self.type("c")
        page.wait_for(21, 40, "(C)ontinue")
        self.type("c")
        page.wait_for(2, 26, "Tovaro Node Application Form")
        for text in ("Ann Lee", "37", "121175", "15550100142", "12 Elm Road"):
            self.type(text)
            self.tap_key("Enter")
        page.wait_for(6, 14, "12 Elm Road")
        self.assertEqual(page.text_at(4, 16, 7), "Ann Lee")
        self.tap_key("Ctrl F10")
        page.wait_for(12, 25, "SAVE (Y/N): ")
        self.type("y")
        page.wait_for(16, 29, "QUIT (Y/N): ")
        self.type("n")
        page.wait_for(5, 17, "MM/DD/YY")
        self.assertEqual(page.downloaded("Ann0142.APP"), EXPECTED_FILE)
        self.assertEqual(page.focused()[0], "touch-input")  # the keys kept the keyboard up
