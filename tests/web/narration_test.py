# SPDX-License-Identifier: MIT
"""What a screen reader hears, step by step: the live region after each key, in a real
browser. Run by browser_test.py."""

import pathlib

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from selenium.webdriver.support.ui import WebDriverWait

from web_page import EXPECTED_FILE, WAIT_SECONDS, PageTestCase


class NarrationTest(PageTestCase):
    def heard(self):
        return self.page.driver.execute_script(
            "return document.getElementById('speech').textContent").strip()

    def hears(self, expected):
        try:
            WebDriverWait(self.page.driver, WAIT_SECONDS, poll_frequency=0.05).until(
                lambda _: self.heard() == expected)
        except Exception:
            raise AssertionError(f"heard {self.heard()!r}, not {expected!r}") from None

    def test_what_is_read_out_at_each_step(self):
        page = self.page
        screen = page.driver.find_element(By.ID, "screen")
        self.assertEqual(screen.get_attribute("role"), "application")
        self.assertTrue(screen.get_attribute("aria-label"))
        self.assertIsNone(page.driver.find_element(By.ID, "screen-text").get_attribute("aria-live"))

        page.wait_for(16, 30, "(C)ontinue")
        self.assertTrue(self.heard().startswith("Dialog: Please complete the entire form"))
        self.assertLess(len(self.heard()), 400)
        page.pass_opening()
        self.hears("Your Name: blank, overtype")
        steps = [
            (("A",), "A"),
            (("n",), "An"),
            ((Keys.LEFT,), "n, 2 of 30"),
            ((Keys.ENTER,), "Your Age: blank, overtype"),
            ((Keys.INSERT,), "insert"),
            ((Keys.UP,), "Your Name: An, insert"),
        ]
        for keys, expected in steps:
            with self.subTest(keys=keys):
                page.keys(*keys)
                self.hears(expected)
        page.keys(Keys.F1)
        WebDriverWait(page.driver, WAIT_SECONDS).until(
            lambda _: self.heard().startswith("Dialog: KEYBOARD HELP"))
        self.assertIn("Ctrl F10 - quit/save", self.heard())
        self.assertLess(len(self.heard()), 400)
        page.keys("c")
        self.hears("Your Name: An, insert")

    def test_the_pick_list_is_read_out_with_its_names(self):
        page = self.page
        page.pass_opening()
        for name in ("Kim0007.APP", "Lou0008.APP"):
            upload = pathlib.Path(self.scratch) / name
            upload.write_bytes(EXPECTED_FILE)
            page.driver.find_element(By.ID, "file-input").send_keys(str(upload))
            page.wait_until(f"{name} added", lambda: name in page.status())
        page.ctrl(Keys.F5)
        page.wait_for(17, 14, "KIM0007.APP")
        WebDriverWait(page.driver, WAIT_SECONDS).until(lambda _: "LOU0008.APP" in self.heard())
        self.assertTrue(self.heard().startswith("Dialog:"))
        self.assertIn("KIM0007.APP", self.heard())
