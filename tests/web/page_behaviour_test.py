# SPDX-License-Identifier: MIT
"""The page as a page: the browser keeps its own shortcuts, names cannot disguise themselves,
the status stays short, and a program that cannot load says so. Run by browser_test.py."""

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from web_page import EXPECTED_FILE, PageTestCase

# Records whether the page kept each key from the browser, then keeps it from the browser
# itself, so that F5 does not reload the page under the test.
RECORD_KEYS = """
    window.keptKeys = [];
    window.addEventListener('keydown', (e) => {
      window.keptKeys.push([e.key, e.ctrlKey, e.altKey, e.defaultPrevented]);
      e.preventDefault();
    });
"""

DROP_FILES = """
    const data = new DataTransfer();
    for (const name of arguments[0]) data.items.add(new File([arguments[1]], name));
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));
"""


class BrowserShortcutsTest(PageTestCase):
    def test_keys_the_program_does_not_use_go_to_the_browser(self):
        page = self.page
        page.pass_opening()
        page.driver.execute_script(RECORD_KEYS)
        page.keys(Keys.F5, Keys.F3, Keys.F6, Keys.F7, Keys.F1)
        page.wait_for_text("KEYBOARD HELP")
        page.keys("c")
        for key in ("r", "j"):
            page.ctrl(key)
        ActionChains(page.driver).key_down(Keys.ALT).send_keys(Keys.LEFT).key_up(Keys.ALT).perform()
        page.ctrl("s")
        kept = {tuple(k[:3]): k[3] for k in page.driver.execute_script("return window.keptKeys")}
        for key in [("F5", False, False), ("F3", False, False), ("F6", False, False),
                    ("F7", False, False), ("r", True, False), ("j", True, False),
                    ("ArrowLeft", False, True)]:
            self.assertFalse(kept[key], key)
        self.assertTrue(kept[("F1", False, False)])
        self.assertTrue(kept[("s", True, False)])  # Ctrl S moves left in a field


class PageTest(PageTestCase):
    def test_names_are_isolated_and_control_characters_shown(self):
        page = self.page
        page.pass_opening()
        page.driver.execute_script(DROP_FILES, ["Ann\u202eppa.APP"], EXPECTED_FILE.decode())
        page.wait_until("the file added", lambda: "Added" in page.status())
        button = page.driver.find_element(By.CSS_SELECTOR, "#drive-files li button")
        self.assertEqual(button.text, "Download Ann\\u202Eppa.APP")
        self.assertEqual(button.find_element(By.TAG_NAME, "bdi").text, "Ann\\u202Eppa.APP")

    def test_many_files_give_a_short_status(self):
        page = self.page
        page.pass_opening()
        names = [f"F{i:04d}.APP" for i in range(1000)] + ["..\\..\\evil.APP"]
        page.driver.execute_script(DROP_FILES, names, EXPECTED_FILE.decode())
        page.wait_until("the files added", lambda: "Added" in page.status())
        self.assertEqual(page.status(), "Added 1,000 files to drive C:. Left out ..\\..\\evil.APP: "
                                        "a name with a folder in it.")

    def test_the_favicon_is_served(self):
        status = self.page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const link = document.querySelector('link[rel=icon]');
            fetch(link.href).then((r) => done(r.status), () => done(0));""")
        self.assertEqual(status, 200)


class LoadFailureTest(PageTestCase):
    def test_a_program_that_cannot_load_says_so(self):
        self.page.close()
        for what, setup, blocked, message in [
                ("no WebAssembly", "delete window.WebAssembly;", None, "lacks WebAssembly"),
                ("the .wasm not loaded", None, "*nodeapp.wasm", "could not be loaded (nodeapp.wasm"),
                ("the script not loaded", None, "*nodeapp.js", "could not be loaded (nodeapp.js)")]:
            with self.subTest(what):
                page = self.open_browser(setup)
                if blocked:
                    page.driver.execute_cdp_cmd("Network.enable", {})
                    page.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": [blocked]})
                    page.open()
                page.wait_until(what, lambda: message in page.status())
                self.assertEqual(page.program_state(), "failed")
                page.close()
