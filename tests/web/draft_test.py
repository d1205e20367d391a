# SPDX-License-Identifier: MIT
"""The draft of unsaved values on the web page, in a real browser: leaving the page asks
first while values are unsaved, a later visit is offered the draft back, and two tabs keep a
draft each. Run by browser_test.py."""

from selenium.webdriver.common.keys import Keys

from web_page import PageTestCase

KEEP_LEAVE_QUESTION = """window.leaveAsked = () => {
    const event = new Event('beforeunload', {cancelable: true});
    window.dispatchEvent(event);
    return event.defaultPrevented; };"""


def kept_draft(page, slot=1):
    """The draft the browser keeps for a tab's slot, as text, or None."""
    return page.driver.execute_script(
        "const kept = localStorage.getItem('nodeapp-draft-' + arguments[0]);"
        "return kept && JSON.parse(kept).text;", slot)


def unsaved(page):
    return page.driver.execute_script("return document.body.dataset.unsaved") == "yes"


def leave_asked(page):
    return page.driver.execute_script(KEEP_LEAVE_QUESTION + "return window.leaveAsked();")


class DraftTest(PageTestCase):
    def type_name_and_age(self, page, name):
        page.keys(name, Keys.ENTER, "37")
        page.wait_for(4, 60, "37")
        page.wait_until("the draft kept with the age in it",
                        lambda: "AGE: 37\r\n" in (kept_draft(page) or ""))

    def test_unsaved_values_ask_before_leaving_and_come_back_on_the_next_visit(self):
        page = self.page
        page.pass_opening()
        self.assertFalse(unsaved(page))
        self.assertFalse(leave_asked(page))

        self.type_name_and_age(page, "Ann Lee")
        self.assertTrue(unsaved(page))
        self.assertTrue(leave_asked(page))
        self.assertTrue(kept_draft(page).startswith("NAME: Ann Lee\r\nAGE: 37\r\n"))

        # The next visit (the question before leaving answered yes) offers the draft back.
        page.open()
        page.pass_opening()
        page.wait_for(12, 23, "RESTORE (Y/N): ")
        self.assertTrue(page.text_at(14, 21, 9) == "Draft of ")
        page.keys("y")
        page.wait_for(4, 16, "Ann Lee")
        self.assertEqual(page.text_at(4, 60, 2), "37")
        page.wait_until("the restored values counted unsaved", lambda: unsaved(page))

        # Cleared: nothing is unsaved, nothing is kept, leaving asks nothing.
        page.ctrl("f")  # Ctrl F then 8: Ctrl F8
        page.keys("8")
        page.wait_for(5, 17, "MM/DD/YY")
        page.wait_until("the cleared form counted saved", lambda: not unsaved(page))
        self.assertIsNone(kept_draft(page))
        self.assertFalse(leave_asked(page))

    def test_refused_with_n_the_draft_is_gone(self):
        page = self.page
        page.pass_opening()
        self.type_name_and_age(page, "Ann Lee")
        page.open()
        page.pass_opening()
        page.wait_for(12, 23, "RESTORE (Y/N): ")
        page.keys("n")
        page.wait_for(5, 17, "MM/DD/YY")
        self.assertEqual(page.text_at(4, 16, 7), "       ")
        self.assertIsNone(kept_draft(page))

    def test_two_tabs_keep_a_draft_each(self):
        first = self.page
        first.pass_opening()
        second = first.tab()
        second.pass_opening()  # no RESTORE question: the first tab's slot is its own
        self.type_name_and_age(first, "Ann Lee")
        second.keys("Bob Ray", Keys.ENTER, "37")
        second.wait_for(4, 60, "37")
        second.wait_until("the second tab's draft kept in its own slot",
                          lambda: "NAME: Bob Ray\r\n" in (kept_draft(second, 2) or ""))
        self.assertTrue(kept_draft(first, 1).startswith("NAME: Ann Lee\r\n"))
