# SPDX-License-Identifier: MIT
"""The page under test: the built page folder served on 127.0.0.1, one headless Chromium with
its own empty profile driving it through chromedriver, and readings of what it shows (the text
copy of the screen, the canvas, the status line, drive C: as the browser stores it)."""

import functools
import http.server
import os
import pathlib
import shutil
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


# Drive C: as IndexedDB holds it, each file's path (without /nodeapp/) with its bytes.
STORED_FILES = """
    const done = arguments[arguments.length - 1];
    const request = indexedDB.open('/nodeapp');
    request.onerror = () => done({});
    request.onsuccess = () => {
      const database = request.result, files = {};
      if (!database.objectStoreNames.contains('FILE_DATA')) { database.close(); done(files); return; }
      const cursor = database.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) { database.close(); done(files); return; }
        if (at.value && at.value.contents) {
          files[String(at.key).replace('/nodeapp/', '')] = Array.from(at.value.contents);
        }
        at.continue();
      };
    };
"""


# The layout shifts the page has had since it began to load (those not caused by input).
LAYOUT_SHIFT = """
    const done = arguments[arguments.length - 1];
    let total = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) total += entry.value;
    }).observe({type: 'layout-shift', buffered: true});
    setTimeout(() => done(total), 500);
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
    """One browser with its own empty profile, on the served page; tab() opens the page in
    another tab of the same browser, sharing its storage."""

    def __init__(self, url, profile, downloads, setup=None):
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
        self._driver = webdriver.Chrome(service=Service(driver_path), options=options)
        self.handle = self._driver.current_window_handle
        self.url = url
        self.downloads = pathlib.Path(downloads)
        self.setup = setup
        self.prepare()
        self.open()

    @property
    def driver(self):
        """The browser, with this page's tab the one it acts on."""
        if self._driver.current_window_handle != self.handle:
            self._driver.switch_to.window(self.handle)
        return self._driver

    def prepare(self):
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        if self.setup:  # a script that runs before the page's own, in each document
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": self.setup})

    def tab(self):
        """The page again, in a new tab of this browser."""
        other = object.__new__(Page)
        other.__dict__.update(self.__dict__)
        self.driver.switch_to.new_window("tab")
        other.handle = self._driver.current_window_handle
        other.prepare()
        other.open()
        return other

    def open(self):
        self.driver.get(self.url)
        self.screen = self.driver.find_element(By.ID, "screen")

    def close(self):
        if self._driver.service.is_connectable():
            self._driver.quit()

    def emulate_window(self, width, height, ratio=1, mobile=False):
        """The page as a window of this many CSS pixels shows it."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})

    def origin(self):
        return self.url.rstrip("/")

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

    def wait_for_text(self, text, state=None):
        """Waits until the text stands anywhere on the screen."""
        try:
            WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.05).until(
                lambda _: text in "\n".join(self.lines()) and
                (state is None or self.program_state() == state))
        except TimeoutException:
            raise AssertionError(f"{text!r} did not show (program {self.program_state()}); "
                                 "the screen:\n" + "\n".join(self.lines())) from None

    def wait_until(self, what, condition):
        try:
            WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.05).until(
                lambda _: condition())
        except TimeoutException:
            raise AssertionError(f"{what} did not happen; status: {self.status()!r}") from None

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

    def stored_files(self):
        """Drive C: as the browser's IndexedDB holds it: {name: bytes}."""
        files = self.driver.execute_async_script(STORED_FILES)
        return {name: bytes(data) for name, data in files.items()}

    def memory_files(self):
        """The names in the program's directory, hidden ones too."""
        return sorted(self.driver.execute_script(
            "return Module.FS.readdir('/nodeapp').filter((n) => n !== '.' && n !== '..')"))

    def drive_list(self):
        return self.driver.find_element(By.ID, "drive-files").text

    def focused(self):
        """The focused element: its id, or its text and whether it is in the file list."""
        return self.driver.execute_script("""
            const e = document.activeElement;
            return [e.id || e.textContent, !!e.closest('#drive-files')];""")

    def downloaded(self, name):
        path = self.downloads / name
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if path.exists() and not (self.downloads / (name + ".crdownload")).exists():
                return path.read_bytes()
            time.sleep(0.05)
        raise AssertionError(f"{name} was not downloaded; the folder holds "
                             f"{sorted(p.name for p in self.downloads.iterdir())}")


class PageTestCase(unittest.TestCase):
    """A test on the page in a browser of its own; SETUP, if set, runs before the page's
    scripts in each document."""
    SETUP = None

    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="nodeapp-web-")
        self.addCleanup(shutil.rmtree, self.scratch, True)  # last, once the browser is closed
        self.page = self.open_browser(self.SETUP)

    def open_browser(self, setup=None):
        browser = tempfile.mkdtemp(prefix="browser-", dir=self.scratch)
        profile = os.path.join(browser, "profile")
        downloads = os.path.join(browser, "downloads")
        os.mkdir(downloads)
        page = Page(self.url, profile, downloads, setup)
        self.addCleanup(page.close)
        return page

    def fill(self, page, name="Ann Lee", phone="15550100142", address="12 Elm Road"):
        """Types a name, an age, a birth date and a phone number, and pastes an address."""
        page.keys(name, Keys.ENTER, "37", Keys.ENTER, "121175", Keys.ENTER, phone)
        page.wait_for(5, 55, f"1-{phone[1:4]}-{phone[4:7]}-{phone[7:]}")
        page.keys(Keys.ENTER)
        page.paste(address)
        page.wait_for(6, 14, address)

    def save(self, page):
        """Ctrl F10 and Y: the save question answered."""
        page.ctrl(Keys.F10)
        page.wait_for(12, 25, "SAVE (Y/N): ")
        page.keys("y")
