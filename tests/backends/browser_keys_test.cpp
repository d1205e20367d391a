// SPDX-License-Identifier: MIT
// The web page's keyboard: browser key events and pasted text as the PC keys the form reads.

#include "backends/web_keys/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/pc_keys.h"

namespace platform::web {
namespace {

using namespace platform::keys;

// Checks how keyboard events from a web page turn into PC key presses, at two levels. Calls to
// pcKeyOf map one event with no memory of earlier ones, while BrowserKeyboard also remembers a
// pending Ctrl F between calls and says in `taken` whether the page or the browser gets the event.
// The keyboard is the stricter of the two: pcKeyOf has a PC key for Shift F1, yet press leaves
// that event to the browser. Tests of the prefix therefore depend on the order of their calls, and
// a BrowserKeyboard carries its state from one expectation to the next.
struct Mods {
  // The defaults let a case name just the modifiers it holds. Designated initialisers must follow
  // this declaration order, so reordering the fields breaks cases such as {.shift = true, .ctrl =
  // true}.
  bool shift = false, ctrl = false, alt = false, meta = false, altGraph = false;
};

// `key` is what the press types and `code` is the physical key, so a case can make them disagree,
// as with a Cyrillic letter typed on KeyE.
BrowserKey event(std::string_view key, std::string_view code, Mods m = {}) {
  return BrowserKey{.key = key,
                    .code = code,
                    .shift = m.shift,
                    .ctrl = m.ctrl,
                    .alt = m.alt,
                    .meta = m.meta,
                    .altGraph = m.altGraph};
}

struct KeyCase {
  // Streamed into a failing expectation, since a loop over a table would otherwise not show which
  // row failed.
  const char* what;
  BrowserKey key;
  std::optional<KeyPress> pc;  // nullopt: left to the browser
};

// Some rows pin down which of the two strings decides. Ctrl E must give 5, E's place in the
// alphabet, from the code KeyE although the key typed is not Latin. For AltGr text the typed
// character wins even with Ctrl and Alt set, and an accented letter gets scan code 0 whatever key
// produced it. Scan codes given as a sum count from F1, so Alt F10 is kScanAltF1 + 9.
TEST(BrowserKeys, EventsBecomeTheKeysOfThePcKeyTable) {
  const KeyCase cases[] = {
      {"F1", event("F1", "F1"), kF1},
      {"Ctrl F5", event("F5", "F5", {.ctrl = true}), kCtrlF5},
      {"Ctrl F8", event("F8", "F8", {.ctrl = true}), kCtrlF8},
      {"Ctrl F10", event("F10", "F10", {.ctrl = true}), kCtrlF10},
      {"Shift F1", event("F1", "F1", {.shift = true}), extended(kScanShiftF1)},
      {"Alt F10", event("F10", "F10", {.alt = true}), extended(kScanAltF1 + 9)},
      {"Ins", event("Insert", "Insert"), kIns},
      {"Del", event("Delete", "Delete"), kDel},
      {"Home", event("Home", "Home"), kHome},
      {"End", event("End", "End"), kEnd},
      {"PgUp", event("PageUp", "PageUp"), kPgUp},
      {"PgDn", event("PageDown", "PageDown"), kPgDn},
      {"Up", event("ArrowUp", "ArrowUp"), kUp},
      {"Down", event("ArrowDown", "ArrowDown"), kDown},
      {"Left", event("ArrowLeft", "ArrowLeft"), kLeft},
      {"Right", event("ArrowRight", "ArrowRight"), kRight},
      {"Enter", event("Enter", "Enter"), kEnter},
      {"Enter on the keypad", event("Enter", "NumpadEnter"), kEnter},
      {"Esc", event("Escape", "Escape"), kEsc},
      {"Backspace", event("Backspace", "Backspace"), kBackspace},
      {"Ctrl Backspace", event("Backspace", "Backspace", {.ctrl = true}), kCtrlBackspace},
      {"a letter", event("a", "KeyA"), KeyPress{'a', 0x1E}},
      {"a capital", event("A", "KeyA", {.shift = true}), KeyPress{'A', 0x1E}},
      {"a digit", event("7", "Digit7"), KeyPress{'7', 0x08}},
      {"a space", event(" ", "Space"), KeyPress{' ', 0x39}},
      {"an accented letter", event("\xC3\xA9", "Digit2"), KeyPress{130, 0}},
      {"Ctrl S (left)", event("s", "KeyS", {.ctrl = true}), KeyPress{19, 0x1F}},
      {"Ctrl X (down) from a capital", event("X", "KeyX", {.ctrl = true}), KeyPress{24, 0x2D}},
      {"Ctrl E on another layout", event("\xD1\x83", "KeyE", {.ctrl = true}), KeyPress{5, 0x12}},
      {"Alt R by its place, as a Mac's Option types a glyph",
       event("\xC2\xAE", "KeyR", {.alt = true}), extended(19)},
      {"Alt 8", event("8", "Digit8", {.alt = true}), extended(127)},
      {"AltGr text", event("@", "KeyQ", {.ctrl = true, .alt = true, .altGraph = true}),
       KeyPress{'@', 0x03}},
      {"Ctrl C stays copy", event("c", "KeyC", {.ctrl = true}), std::nullopt},
      {"Ctrl V stays paste", event("v", "KeyV", {.ctrl = true}), std::nullopt},
      {"Ctrl Shift stays the browser's", event("I", "KeyI", {.shift = true, .ctrl = true}),
       std::nullopt},
      {"Ctrl minus stays zoom", event("-", "Minus", {.ctrl = true}), std::nullopt},
      {"Meta", event("r", "KeyR", {.meta = true}), std::nullopt},
      {"Tab moves the focus", event("Tab", "Tab"), std::nullopt},
      {"F11", event("F11", "F11"), std::nullopt},
      {"a lone modifier", event("Control", "ControlLeft", {.ctrl = true}), std::nullopt},
      {"a dead key", event("Dead", "BracketLeft"), std::nullopt},
      {"a character without a PC glyph", event("\xE2\x82\xAC", "KeyE"), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    // Two optionals are equal when both are empty or both hold equal keys, so a nullopt row fails
    // if any key comes out.
    EXPECT_EQ(pcKeyOf(c.key), c.pc) << c.what;
  }
}

// The digit's meaning depends on the press before it, so the sequence runs through BrowserKeyboard
// and not pcKeyOf.
TEST(BrowserKeys, CtrlFThenADigitStandsForTheKeysABrowserKeeps) {
  struct Case {
    const char* digit;
    KeyPress pc;
  };
  // The elements are spelled as Case because a range-for over a bare braced list cannot deduce
  // their type.
  for (const Case& c :
       {Case{"1", kF1}, Case{"5", kCtrlF5}, Case{"8", kCtrlF8}, Case{"0", kCtrlF10}}) {
    // A new keyboard for each digit keeps a prefix left over from a failed case out of the next
    // one.
    BrowserKeyboard keyboard;
    const auto prefix = keyboard.press(event("f", "KeyF", {.ctrl = true}));
    EXPECT_TRUE(prefix.taken);  // the browser's find bar does not open
    // Taken with no keys means the press is being held back, which differs from an event left to
    // the browser, where `taken` is false.
    EXPECT_TRUE(prefix.keys.empty());
    const std::string code = std::string("Digit") + c.digit;
    // For "5" the code becomes "Digit5", and the pair must give the single key Ctrl F5, with no
    // character 6 ahead of it.
    EXPECT_EQ(keyboard.press(event(c.digit, code)).keys, InputEvents{c.pc}) << c.digit;
    // The prefix is spent: the next digit is a digit.
    EXPECT_EQ(keyboard.press(event(c.digit, code)).keys, InputEvents{character(*c.digit)});
  }
}

// One keyboard serves the whole test, so each block relies on the one before having left the
// prefix in the state its last expectation shows.
TEST(BrowserKeys, CtrlFBeforeAnyOtherKeyGivesCharacterSixAndThatKey) {
  BrowserKeyboard keyboard;
  keyboard.press(event("f", "KeyF", {.ctrl = true}));
  // One press returns two keys, the held-back prefix first, so the program sees them in typing
  // order. The extra parentheses keep the comma inside the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(keyboard.press(event("a", "KeyA")).keys, (InputEvents{character(6), character('a')}));

  // Ctrl F twice: the first gives character 6, the second waits again.
  keyboard.press(event("f", "KeyF", {.ctrl = true}));
  EXPECT_EQ(keyboard.press(event("f", "KeyF", {.ctrl = true})).keys, InputEvents{character(6)});
  // Ctrl F10 alone, without another character 6, shows that the second Ctrl F was still pending.
  EXPECT_EQ(keyboard.press(event("0", "Digit0")).keys, InputEvents{kCtrlF10});

  // A key the browser keeps neither spends nor gives the prefix.
  keyboard.press(event("f", "KeyF", {.ctrl = true}));
  EXPECT_FALSE(keyboard.press(event("Tab", "Tab")).taken);
  // Ctrl F5 and not a plain 5 proves that the prefix outlived the Tab.
  EXPECT_EQ(keyboard.press(event("5", "Digit5")).keys, InputEvents{kCtrlF5});
}

// These rows go through press, which also decides who gets the event. Neighbouring rows differ by
// one modifier or key: F5 alone is left to the browser while Ctrl F5 is taken, and Ctrl R is left
// while Ctrl S is taken.
TEST(BrowserKeys, KeysTheProgramIgnoresStayTheBrowsers) {
  const KeyCase cases[] = {
      {"F5 reloads", event("F5", "F5"), std::nullopt},
      {"Ctrl R reloads", event("r", "KeyR", {.ctrl = true}), std::nullopt},
      {"Ctrl J shows the downloads", event("j", "KeyJ", {.ctrl = true}), std::nullopt},
      {"Ctrl W closes the tab", event("w", "KeyW", {.ctrl = true}), std::nullopt},
      {"Alt Left goes back", event("ArrowLeft", "ArrowLeft", {.alt = true}), std::nullopt},
      {"Alt F opens the menu", event("f", "KeyF", {.alt = true}), std::nullopt},
      {"F3 finds", event("F3", "F3"), std::nullopt},
      {"F6", event("F6", "F6"), std::nullopt},
      {"F7", event("F7", "F7"), std::nullopt},
      {"Shift F1", event("F1", "F1", {.shift = true}), std::nullopt},
      {"Ctrl Left", event("ArrowLeft", "ArrowLeft", {.ctrl = true}), std::nullopt},
      {"F1 is help", event("F1", "F1"), kF1},
      {"Ctrl F5 loads", event("F5", "F5", {.ctrl = true}), kCtrlF5},
      {"Ctrl S is Left", event("s", "KeyS", {.ctrl = true}), KeyPress{19, 0x1F}},
      {"Ctrl E is Up", event("e", "KeyE", {.ctrl = true}), KeyPress{5, 0x12}},
      {"Ins", event("Insert", "Insert"), kIns},
      {"Esc", event("Escape", "Escape"), kEsc},
      {"Ctrl Backspace", event("Backspace", "Backspace", {.ctrl = true}), kCtrlBackspace},
      {"a letter", event("y", "KeyY"), KeyPress{'y', 0x15}},
  };
  for (const KeyCase& c : cases) {
    // Each row starts with no prefix pending, so the order of the table does not matter.
    BrowserKeyboard keyboard;
    const BrowserKeyboard::Result result = keyboard.press(c.key);
    // Here taken and having a key go together. Ctrl F would break that rule, being taken without
    // giving a key, so it has no place in this table.
    EXPECT_EQ(result.taken, c.pc.has_value()) << c.what;
    // An event left to the browser must also yield no keys, or the press would act in both places.
    EXPECT_EQ(result.keys, c.pc ? InputEvents{*c.pc} : InputEvents{}) << c.what;
  }
}

// Paste shares the keyboard's prefix state with press, which is why the last check can start with
// a key event and end with a paste.
TEST(BrowserKeys, PastedTextIsTypedWithLineBreaksAsEnter) {
  BrowserKeyboard keyboard;
  // CR LF counts as one Enter, and a lone LF or a lone CR gives one each, so the three kinds of
  // break here make three Enters. A pasted tab becomes the Tab key, although a Tab key event is
  // left to the browser.
  EXPECT_EQ(keyboard.paste("Ab\r\nc\nd\re\tf"),
            (InputEvents{character('A'), character('b'), kEnter, character('c'), kEnter,
                         character('d'), kEnter, character('e'), kTab, character('f')}));
  // é has a PC glyph; the euro sign, control characters and broken UTF-8 are dropped.
  EXPECT_EQ(keyboard.paste("\xC3\xA9\xE2\x82\xAC\x01\xFFz"),
            (InputEvents{KeyPress{130, 0}, character('z')}));
  // A paste after Ctrl F ends the prefix with character 6.
  keyboard.press(event("f", "KeyF", {.ctrl = true}));
  // The digit 1 stays a character here, whereas pressing it after Ctrl F would give F1.
  EXPECT_EQ(keyboard.paste("1"), (InputEvents{character(6), character('1')}));
}

}  // namespace
}  // namespace platform::web
