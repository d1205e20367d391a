// SPDX-License-Identifier: MIT
#pragma once
// Names for the PC keys the program knows, as the keyboard BIOS delivers them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace platform::keys {

// Character codes of the ordinary keys that act as commands.
enum Character : std::uint8_t {
  kCharBackspace = 8,
  kCharTab = 9,
  kCharEnter = 13,
  kCharEsc = 27,
  kCharCtrlBackspace = 127,
};

// Ctrl with a letter: its control code (Ctrl A 1 ... Ctrl Z 26).
constexpr std::uint8_t controlCode(char letter) {
  return static_cast<std::uint8_t>(letter & 0x1F);
}

// Scan codes: of the keys that carry a character, and of the extended keys.
enum Scan : std::uint8_t {
  kScanEsc = 1,
  kScanCtrl2 = 3,  // Ctrl 2 (Ctrl @), an extended key of its own
  kScanCtrl6 = 7,
  kScanMinus = 12,
  kScanBackspace = 14,  // also Alt Backspace, extended
  kScanTab = 15,        // also Shift Tab, extended
  kScanBracketLeft = 26,
  kScanBracketRight = 27,
  kScanEnter = 28,  // also Alt Enter, extended
  kScanBackslash = 43,
  kScanSpace = 57,
  kScanF1 = 59,  // F1-F10: 59-68
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanShiftF1 = 84,  // Shift F1-F10: 84-93
  kScanCtrlF1 = 94,   // Ctrl F1-F10: 94-103
  kScanAltF1 = 104,   // Alt F1-F10: 104-113
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
  kScanCtrlPgDn = 118,
  kScanCtrlHome = 119,
  kScanAlt1 = 120,  // Alt 1-9, 0, -, =: 120-131
  kScanCtrlPgUp = 132,
  kScanF11 = 133,
  kScanF12 = 134,
  kScanShiftF11 = 135,
  kScanShiftF12 = 136,
  kScanCtrlF11 = 137,
  kScanCtrlF12 = 138,
  kScanAltF11 = 139,
  kScanAltF12 = 140,
  kScanCtrlUp = 141,
  kScanCtrlDown = 145,
  kScanCtrlIns = 146,
  kScanCtrlDel = 147,
  kScanCtrlTab = 148,
  kScanAltHome = 151,
  kScanAltUp = 152,
  kScanAltPgUp = 153,
  kScanAltLeft = 155,
  kScanAltRight = 157,
  kScanAltEnd = 159,
  kScanAltDown = 160,
  kScanAltPgDn = 161,
  kScanAltIns = 162,
  kScanAltDel = 163,
  kScanAltTab = 165,
};

constexpr KeyPress extended(std::uint8_t scan) {
  return KeyPress{0, scan};
}
constexpr KeyPress functionKey(int n) {
  return extended(static_cast<std::uint8_t>(kScanF1 + n - 1));
}
constexpr KeyPress ctrlFunctionKey(int n) {
  return extended(static_cast<std::uint8_t>(kScanCtrlF1 + n - 1));
}

// The scan code the PC keyboard gives with an ordinary character (0 when it has no key of its
// own, as for characters typed on the numeric keypad with Alt).
std::uint8_t scanCodeOf(std::uint8_t character);

// An ordinary key with its scan code.
KeyPress character(std::uint8_t ch);

// Alt with a letter or digit key: an extended key with that key's scan code; nullopt-like
// KeyPress{} (character 0, scan 0) when the character has no Alt form.
KeyPress alt(char key);

// Every character of `text` as an ordinary key.
std::vector<KeyPress> typed(std::string_view text);

inline constexpr KeyPress kF1 = functionKey(1);
inline constexpr KeyPress kCtrlF5 = ctrlFunctionKey(5);
inline constexpr KeyPress kCtrlF8 = ctrlFunctionKey(8);
inline constexpr KeyPress kCtrlF10 = ctrlFunctionKey(10);
inline constexpr KeyPress kHome = extended(kScanHome);
inline constexpr KeyPress kEnd = extended(kScanEnd);
inline constexpr KeyPress kUp = extended(kScanUp);
inline constexpr KeyPress kDown = extended(kScanDown);
inline constexpr KeyPress kLeft = extended(kScanLeft);
inline constexpr KeyPress kRight = extended(kScanRight);
inline constexpr KeyPress kPgUp = extended(kScanPgUp);
inline constexpr KeyPress kPgDn = extended(kScanPgDn);
inline constexpr KeyPress kIns = extended(kScanIns);
inline constexpr KeyPress kDel = extended(kScanDel);
inline constexpr KeyPress kEnter{kCharEnter, kScanEnter};
inline constexpr KeyPress kEsc{kCharEsc, kScanEsc};
inline constexpr KeyPress kTab{kCharTab, kScanTab};
inline constexpr KeyPress kShiftTab = extended(kScanTab);
inline constexpr KeyPress kBackspace{kCharBackspace, kScanBackspace};
inline constexpr KeyPress kCtrlBackspace{kCharCtrlBackspace, kScanBackspace};

}  // namespace platform::keys
