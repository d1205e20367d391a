// SPDX-License-Identifier: MIT
// The Windows console's keyboard and mouse: input records as the PC keys and mouse reports
// the form reads, with the records as Windows gives them and as Wine gives them in a terminal.

#include "backends/console_keys/console_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/pc_keys.h"

namespace platform::windows {
namespace {

using namespace platform::keys;

// Feeds hand-made console records to three entry points and compares what comes out. pcKeyOf turns
// one key record into at most one PC key, ConsoleKeyboard::take adds what needs more than the key
// itself (releases, repeat counts, a pending chord prefix), and mouseReportOf moves a mouse
// position onto the emulated screen. The keyboard tests depend on call order because a chord spans
// several records. The shorthands below name the modifier bits that the tables combine.
constexpr std::uint32_t kCtrl = kLeftCtrlPressed;
constexpr std::uint32_t kAlt = kLeftAltPressed;
constexpr std::uint32_t kShift = kShiftPressed;
// Windows reports AltGr as right Alt together with left Ctrl. kAlt is the left key, so the Alt
// rows and the AltGr rows stay distinct.
constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;

// Leaves keyDown and repeatCount at the record's own defaults. For letters and digits the virtual
// key is the ASCII capital or digit, so 'C' serves as the key while `ch` holds what was typed.
ConsoleKeyEvent down(std::uint16_t vk, char16_t ch, std::uint32_t state = 0) {
  return ConsoleKeyEvent{.virtualKey = vk, .character = ch, .controlKeyState = state};
}

// A release can carry a character too, which is how Windows delivers one composed with Alt and the
// keypad.
ConsoleKeyEvent up(std::uint16_t vk, char16_t ch, std::uint32_t state = 0) {
  ConsoleKeyEvent event = down(vk, ch, state);
  event.keyDown = false;
  return event;
}

struct KeyCase {
  const char* what;
  ConsoleKeyEvent record;
  std::optional<KeyPress> pc;  // nullopt: no key
};

// Function keys count up from 0x70 for F1, so 0x74 with Ctrl is Ctrl F5. Ctrl with a letter
// arrives with its control code as the character, 19 for S, and is expected to keep it. An
// accented letter gives the same key with virtual key 0 as with a real one, so the character alone
// must be enough. Alt with a keypad digit gives no key because the composed character comes later,
// when Alt is released.
TEST(ConsoleKeys, RecordsBecomeTheKeysOfThePcKeyTable) {
  const KeyCase cases[] = {
      {"F1", down(0x70, 0), kF1},
      {"F10", down(0x79, 0), functionKey(10)},
      {"Ctrl F5", down(0x74, 0, kCtrl), kCtrlF5},
      {"Ctrl F8", down(0x77, 0, kCtrl), kCtrlF8},
      {"Ctrl F10", down(0x79, 0, kCtrl), kCtrlF10},
      {"Ctrl F10, right Ctrl", down(0x79, 0, kRightCtrlPressed | kEnhancedKey), kCtrlF10},
      {"Shift F3", down(0x72, 0, kShift), extended(kScanShiftF1 + 2)},
      {"Alt F10", down(0x79, 0, kAlt), extended(kScanAltF1 + 9)},
      {"F12", down(0x7B, 0), extended(kScanF12)},
      {"Home", down(kVkHome, 0, kEnhancedKey), kHome},
      {"End", down(kVkEnd, 0, kEnhancedKey), kEnd},
      {"Up", down(kVkUp, 0), kUp},
      {"Down", down(kVkDown, 0), kDown},
      {"Left", down(kVkLeft, 0), kLeft},
      {"Right", down(kVkRight, 0), kRight},
      {"Ctrl Left", down(kVkLeft, 0, kCtrl), extended(kScanCtrlLeft)},
      {"PgUp", down(kVkPrior, 0), kPgUp},
      {"PgDn", down(kVkNext, 0), kPgDn},
      {"Ins", down(kVkInsert, 0), kIns},
      {"Del", down(kVkDelete, 0), kDel},
      {"Enter", down(kVkReturn, 13), kEnter},
      {"Tab", down(kVkTab, 9), kTab},
      {"Shift Tab", down(kVkTab, 9, kShift), kShiftTab},
      {"Backspace", down(kVkBack, 8), kBackspace},
      {"Ctrl Backspace", down(kVkBack, 127, kCtrl), kCtrlBackspace},
      {"Esc", down(kVkEscape, 27), kEsc},
      {"Esc as Wine gives it, with character 0", down(kVkEscape, 0), kEsc},
      {"a letter", down('C', 'c'), KeyPress{'c', 0x2E}},
      {"a capital", down('C', 'C', kShift), KeyPress{'C', 0x2E}},
      {"a digit", down('3', '3'), KeyPress{'3', 0x04}},
      {"a space", down(' ', ' '), KeyPress{' ', 0x39}},
      {"an accented letter", down(0xDE, u'\u00E9'), KeyPress{130, 0}},
      {"an accented letter as Wine gives it, virtual key 0", down(0, u'\u00E9'), KeyPress{130, 0}},
      {"a character with no code page 437 form", down('E', u'\u20AC', kAltGr), std::nullopt},
      {"Ctrl F", down('F', 6, kCtrl), KeyPress{6, 0x21}},
      {"Ctrl S", down('S', 19, kCtrl), KeyPress{19, 0x1F}},
      {"Ctrl X", down('X', 24, kCtrl), KeyPress{24, 0x2D}},
      {"Ctrl ]", down(0xDD, 29, kCtrl), KeyPress{29, kScanBracketRight}},
      {"Ctrl 2", down('2', 0, kCtrl | kShift), extended(kScanCtrl2)},
      {"Alt A", down('A', 'a', kAlt), extended(0x1E)},
      {"Alt 8", down('8', '8', kAlt), extended(127)},
      {"Alt X with no character", down('X', 0, kAlt), extended(0x2D)},
      {"AltGr text", down('Q', '@', kAltGr), KeyPress{'@', 0x03}},
      {"Shift's own record", down(kVkShift, 0, kShift), std::nullopt},
      {"Ctrl's own record", down(kVkControl, 0, kCtrl), std::nullopt},
      {"Alt's own record", down(kVkMenu, 0, kAlt), std::nullopt},
      {"Caps Lock", down(kVkCapital, 0, kCapsLockOn), std::nullopt},
      {"the Windows key", down(kVkLeftWindows, 0), std::nullopt},
      {"Home and End from tmux under Wine: virtual key 0, no character", down(0, 0), std::nullopt},
      {"Alt and a keypad digit, composing", down(0x61, 0, kAlt | kNumLockOn), std::nullopt},
  };
  for (const auto& c : cases) {
    // The comparison covers the scan code as well as the character, and an empty optional matches
    // only an empty result.
    EXPECT_EQ(pcKeyOf(c.record), c.pc) << c.what;
  }
}

// This keyboard is built without chords, so a key press is passed on at once.
TEST(ConsoleKeys, KeyboardTakesKeyDownsWithTheirRepeatsAndAltComposedCharacters) {
  ConsoleKeyboard keyboard;
  ConsoleKeyEvent held = down('Y', 'y');
  // Windows may fold a held key's repeats into one record, so a single take must return three
  // presses.
  held.repeatCount = 3;
  const KeyPress y = character('y');
  EXPECT_EQ(keyboard.take(held), (InputEvents{y, y, y}));
  // The release of Y carries the character 'y' as well, and it must not type the letter a second
  // time.
  EXPECT_TRUE(keyboard.take(up('Y', 'y')).empty());
  // Letting go of Alt with character 0 means that nothing was composed.
  EXPECT_TRUE(keyboard.take(up(kVkMenu, 0)).empty());
  // Alt 1 3 0 on the keypad: é (130) when Alt is let go.
  EXPECT_EQ(keyboard.take(up(kVkMenu, u'\u00E9')), (InputEvents{KeyPress{130, 0}}));
}

TEST(ConsoleKeys, CtrlFAndADigitGiveTheChordsKey) {
  // The prefix is the character Ctrl F types, 6, and each chord pairs the character that follows
  // with the key the two stand for.
  const KeyChords chords{.prefix = 6, .chords = {{'0', kCtrlF10}, {'5', kCtrlF5}}};
  ConsoleKeyboard keyboard(chords);
  const ConsoleKeyEvent ctrlF = down('F', 6, kCtrl);
  // Nothing is returned yet, because the next key decides between a chord and a plain Ctrl F.
  EXPECT_TRUE(keyboard.take(ctrlF).empty());
  EXPECT_TRUE(keyboard.take(up(kVkControl, 0)).empty());  // letting go of Ctrl changes nothing
  EXPECT_EQ(keyboard.take(down('0', '0')), (InputEvents{kCtrlF10}));
  // Any other key: Ctrl F itself, then that key.
  EXPECT_TRUE(keyboard.take(ctrlF).empty());
  // X has no chord, so one take returns both keys in typing order, with the prefix keeping its own
  // scan code.
  EXPECT_EQ(keyboard.take(down('X', 'x')), (InputEvents{KeyPress{6, 0x21}, character('x')}));
  EXPECT_TRUE(keyboard.take(ctrlF).empty());
  // An arrow key has no character to look up among the chords, yet it must release the held prefix
  // just the same.
  EXPECT_EQ(keyboard.take(down(kVkUp, 0)), (InputEvents{KeyPress{6, 0x21}, kUp}));
}

// Positions are the record's cell minus the origin, held within columns 0 to 79 and rows 0 to 24.
// Left pressed at column 45, row 14 becomes 35, 12. Column 200 would be 190 and ends at 79, while
// row 0 would be -2 and ends at 0. Of the button bits the low three are kept, so 0x19 (bits 0, 3
// and 4) leaves 1.
TEST(ConsoleKeys, MouseRecordsBecomeReportsOnTheEmulatedScreen) {
  // Non-zero and different in the two directions, so that a swapped or forgotten offset shows up.
  const ScreenOrigin origin{.row = 2, .column = 10};
  struct Case {
    const char* what;
    ConsoleMouseEvent record;
    // nullopt: the record gives no report at all, unlike a move with no button held, which reports
    // buttons 0.
    std::optional<MouseReport> report;
  } const cases[] = {
      {"left pressed",
       {.column = 45, .row = 14, .buttonState = kLeftButton},
       MouseReport{.column = 35, .row = 12, .buttons = 1}},
      {"right and middle",
       {.column = 10, .row = 2, .buttonState = kRightButton | kMiddleButton},
       MouseReport{.column = 0, .row = 0, .buttons = 6}},
      {"moved, all let go",
       {.column = 11, .row = 3, .eventFlags = kMouseMoved},
       MouseReport{.column = 1, .row = 1, .buttons = 0}},
      {"outside, on the nearest edge cell",
       {.column = 200, .row = 0, .buttonState = 0},
       MouseReport{.column = 79, .row = 0, .buttons = 0}},
      {"buttons beyond the third left out",
       {.column = 12, .row = 30, .buttonState = 0x19},
       MouseReport{.column = 2, .row = 24, .buttons = 1}},
      {"the wheel",
       {.column = 12, .row = 4, .buttonState = 0x00780000, .eventFlags = kMouseWheeled},
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mouseReportOf(c.record, origin), c.report) << c.what;
  }
}

}  // namespace
}  // namespace platform::windows
