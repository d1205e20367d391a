# SPDX-License-Identifier: MIT
"""Drive C: of the web page, in a real browser: saves that the browser's storage refuses end
as failed saves, tabs share one drive without losing a file, and nothing is removed or
replaced by accident. Run by browser_test.py."""

import pathlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from web_page import EXPECTED_FILE, PageTestCase


def application(name="Ann Lee", phone="1-555-010-0142", address="12 Elm Road"):
    """The bytes of the file the form saves for these values (the rest as fill() types it)."""
    return (EXPECTED_FILE.replace(b"Ann Lee", name.encode())
            .replace(b"1-555-010-0142", phone.encode())
            .replace(b"12 Elm Road", address.encode()))


# Scripts that run before the page's own: the ways a browser's storage fails.
NO_INDEXED_DB = "Object.defineProperty(window, 'indexedDB', {value: undefined});"
OPEN_REFUSED = """IDBFactory.prototype.open = function () {
    throw new DOMException('The user denied access to storage', 'SecurityError'); };"""
WRITE_FAILS = """IDBObjectStore.prototype.put = function () {
    throw new DOMException('The disk failed', 'UnknownError'); };"""


class StorageFailureTest(PageTestCase):
    """Each way the storage can fail ends the save as a failed save in a terminal does."""

    def assert_save_fails(self, message, readable_store=True):
        page = self.page
        self.fill(page)
        self.save(page)
        page.wait_for_text(message, state="waiting")
        page.keys(Keys.ENTER)
        page.wait_for(4, 16, "Ann Lee")  # the form is back, every value with it
        self.assertEqual(page.text_at(5, 55, 14), "1-555-010-0142")
        self.assertEqual(page.text_at(6, 14, 11), "12 Elm Road")
        self.assertEqual(page.downloaded("Ann0142.APP"), EXPECTED_FILE)
        self.assertIn("offered as a download instead", page.status())
        self.assertEqual(page.memory_files(), [])  # no temporary file, no file not kept
        if readable_store:
            self.assertEqual(page.stored_files(), {})

    def test_storage_full(self):
        self.page.pass_opening()
        self.page.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                         {"origin": self.page.origin(), "quotaSize": 2000})
        self.assert_save_fails("Disk full")
        self.assertIn("storage for the page is full", self.page.status())

    def test_indexed_db_missing_or_refused(self):
        self.page.close()
        for failure, setup in {"IndexedDB missing": NO_INDEXED_DB,
                               "opening refused": OPEN_REFUSED}.items():
            with self.subTest(failure):
                self.page = self.open_browser(setup)
                self.page.pass_opening()
                warning = self.page.driver.find_element(By.ID, "drive-warning")
                self.assertTrue(warning.is_displayed())  # still there once the screen has focus
                self.assertIn("will not be kept", warning.text)
                self.assert_save_fails("Device I/O error", readable_store=False)
                self.page.close()

    def test_a_write_that_fails(self):
        self.page.close()
        self.page = self.open_browser(WRITE_FAILS)
        self.page.pass_opening()
        self.assert_save_fails("Device I/O error")
        self.assertIn("The disk failed", self.page.status())


class TabsTest(PageTestCase):
    def save_and_go_on(self, page):
        self.save(page)
        page.wait_for(16, 29, "QUIT (Y/N): ")
        page.keys("n")
        page.wait_for(5, 17, "MM/DD/YY")

    def test_two_tabs_share_drive_c_and_lose_no_file(self):
        first = self.page
        first.pass_opening()
        second = first.tab()
        second.pass_opening()

        self.fill(first)
        self.save_and_go_on(first)
        second.wait_until("the second tab listing Ann0142.APP",
                          lambda: "Ann0142.APP" in second.drive_list())
        self.fill(second, "Bob Ray", "15550100777")
        self.save_and_go_on(second)
        first.wait_until("the first tab listing Bob0777.APP",
                         lambda: "Bob0777.APP" in first.drive_list())
        stored = first.stored_files()
        self.assertEqual(stored["Ann0142.APP"], EXPECTED_FILE)
        self.assertEqual(stored["Bob0777.APP"], application("Bob Ray", "1-555-010-0777"))

        # The first tab loads what the second saved.
        first.ctrl(Keys.F5)
        first.wait_for(17, 14, "ANN0142.APP")
        self.assertEqual(first.text_at(17, 28, 11), "BOB0777.APP")
        first.keys(Keys.ESCAPE)

        # Both save Cat0999.APP, one just after the other: the later is the .APP, the earlier
        # its .BAK.
        first.wait_for(4, 16, "   ")
        self.fill(first, "Cat Sun", "15550100999", "1 Oak Lane")
        self.fill(second, "Cat Sun", "15550100999", "2 Ash Lane")
        for page in (first, second):
            page.ctrl(Keys.F10)
            page.wait_for(12, 25, "SAVE (Y/N): ")
        first.keys("y")
        second.keys("y")
        for page in (first, second):
            page.wait_for(16, 29, "QUIT (Y/N): ")
        stored = second.stored_files()
        self.assertEqual(stored["Cat0999.APP"],
                         application("Cat Sun", "1-555-010-0999", "2 Ash Lane"))
        self.assertEqual(stored["Cat0999.BAK"],
                         application("Cat Sun", "1-555-010-0999", "1 Oak Lane"))
        self.assertTrue({"Ann0142.APP", "Bob0777.APP"} <= set(stored))
        self.assertFalse([name for name in stored if name.startswith(".")])


class ReplacedFileTest(PageTestCase):
    def test_a_file_saved_twice_and_removed_stays_removed(self):
        page = self.page
        page.pass_opening()
        for _ in range(3):  # the second and third saves replace the file before them
            self.fill(page)
            TabsTest.save_and_go_on(self, page)
        page.driver.find_element(By.CSS_SELECTOR,
                                 "#drive-files button[aria-label='Remove Ann0142.APP']").click()
        page.driver.find_element(By.CSS_SELECTOR, "#drive-files li.asking button").click()
        page.wait_until("Ann0142.APP removed",
                        lambda: "Ann0142.APP" not in page.stored_files())
        self.assertNotIn("Ann0142.APP", page.memory_files())
        self.assertEqual(page.driver.execute_script(
            "return Module.FS.analyzePath('/nodeapp/Ann0142.APP').exists"), False)


class FileListTest(PageTestCase):
    def add(self, name, data):
        upload = pathlib.Path(self.scratch) / name
        upload.write_bytes(data)
        self.page.driver.find_element(By.ID, "file-input").send_keys(str(upload))
        self.page.wait_until(f"{name} added", lambda: "Added " + name in self.page.status())

    def press(self, *keys):
        """Keys to whatever has the focus."""
        ActionChains(self.page.driver).send_keys(*keys).perform()

    def test_remove_asks_and_the_focus_stays_in_the_list(self):
        page = self.page
        page.pass_opening()
        self.add("Kim0007.APP", application("Kim Park"))
        self.add("Lou0008.APP", application("Lou Tan"))
        page.driver.execute_script(
            "document.querySelector('#drive-files button[aria-label=\"Remove Kim0007.APP\"]')"
            ".focus()")
        self.press(Keys.ENTER)
        self.assertIn("Remove Kim0007.APP from drive C: for good?", page.drive_list())
        self.assertEqual(page.focused(), ["Keep it", True])
        self.press(Keys.ENTER)  # kept
        self.assertEqual(page.focused(), ["Download Kim0007.APP", True])
        self.assertIn("Kim0007.APP", page.stored_files())

        self.press(Keys.TAB, Keys.ENTER)
        ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).send_keys(Keys.ENTER).perform()  # Remove, for good
        page.wait_until("Kim0007.APP removed", lambda: "Kim0007.APP" not in page.drive_list())
        self.assertEqual(page.focused(), ["Download Lou0008.APP", True])
        self.assertEqual(set(page.stored_files()), {"Lou0008.APP"})

        page.driver.find_element(By.CSS_SELECTOR, "#drive-files button[aria-label^=Remove]").click()
        page.driver.find_element(By.CSS_SELECTOR, "#drive-files li.asking button").click()
        page.wait_until("Lou0008.APP removed", lambda: "(no files yet)" in page.drive_list())
        self.assertEqual(page.focused()[1], True)  # the empty list itself
        self.assertEqual(page.stored_files(), {})

    def test_an_upload_of_a_name_on_the_drive_keeps_the_old_file_as_bak(self):
        self.page.pass_opening()
        self.add("Kim0007.APP", application("Kim Park"))
        self.add("Kim0007.APP", application("Kim Lee"))
        self.assertIn("kept as .BAK", self.page.status())
        stored = self.page.stored_files()
        self.assertEqual(stored["Kim0007.APP"], application("Kim Lee"))
        self.assertEqual(stored["Kim0007.BAK"], application("Kim Park"))
