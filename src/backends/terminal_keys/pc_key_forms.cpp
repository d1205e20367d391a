// SPDX-License-Identifier: MIT
#include "backends/terminal_keys/pc_key_forms.h"

#include <array>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform::terminal {
namespace {

// Turns a key and its modifiers into the scan code and character a PC would report. A key with a
// name of its own goes through pcKey, which picks one column of the kForms table, and namedKeyOf
// searches the same table in reverse. A key given as a code point enters at codePointKey, which
// settles the special keys itself and passes the rest to controlByteKey, altKeyOf, ctrlKeyOf or
// textKey. The functions share constant data only, so they can be called in any order.
struct Forms {
  std::uint8_t plain, shift, ctrl, alt;  // scan codes of the extended key
};

constexpr Forms functionKeyForms(int n) {  // F1-F10
  // n counts from 1, so F1 gets `first` itself and F4 gets first + 3. This relies on the ten codes
  // of each series being consecutive.
  const auto at = [n](std::uint8_t first) { return static_cast<std::uint8_t>(first + n - 1); };
  return {at(keys::kScanF1), at(keys::kScanShiftF1), at(keys::kScanCtrlF1), at(keys::kScanAltF1)};
}

// Indexed by NamedKey. The cursor and editing keys have no Shift form of their own.
constexpr std::array<Forms, 22> kForms = {{
    functionKeyForms(1),
    functionKeyForms(2),
    functionKeyForms(3),
    functionKeyForms(4),
    functionKeyForms(5),
    functionKeyForms(6),
    functionKeyForms(7),
    functionKeyForms(8),
    functionKeyForms(9),
    functionKeyForms(10),
    {keys::kScanF11, keys::kScanShiftF11, keys::kScanCtrlF11, keys::kScanAltF11},
    {keys::kScanF12, keys::kScanShiftF12, keys::kScanCtrlF12, keys::kScanAltF12},
    {keys::kScanHome, keys::kScanHome, keys::kScanCtrlHome, keys::kScanAltHome},
    {keys::kScanUp, keys::kScanUp, keys::kScanCtrlUp, keys::kScanAltUp},
    {keys::kScanPgUp, keys::kScanPgUp, keys::kScanCtrlPgUp, keys::kScanAltPgUp},
    {keys::kScanLeft, keys::kScanLeft, keys::kScanCtrlLeft, keys::kScanAltLeft},
    {keys::kScanRight, keys::kScanRight, keys::kScanCtrlRight, keys::kScanAltRight},
    {keys::kScanEnd, keys::kScanEnd, keys::kScanCtrlEnd, keys::kScanAltEnd},
    {keys::kScanDown, keys::kScanDown, keys::kScanCtrlDown, keys::kScanAltDown},
    {keys::kScanPgDn, keys::kScanPgDn, keys::kScanCtrlPgDn, keys::kScanAltPgDn},
    {keys::kScanIns, keys::kScanIns, keys::kScanCtrlIns, keys::kScanAltIns},
    {keys::kScanDel, keys::kScanDel, keys::kScanCtrlDel, keys::kScanAltDel},
}};

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The letter's own scan code, as the PC gives it with Ctrl or Alt.
std::uint8_t letterScan(char32_t letter) {
  return keys::alt(static_cast<char>(asciiLower(letter))).scanCode;
}

}  // namespace

Modifiers modifiersFromParameter(int parameter) {
  // A parameter of 6 gives mask 5, which is Shift (1) and Ctrl (4). Zero and negative values give
  // an empty mask.
  const int mask = parameter >= 1 ? parameter - 1 : 0;
  return Modifiers{.shift = (mask & 1) != 0,
                   .alt = (mask & 2) != 0,
                   .ctrl = (mask & 4) != 0,
                   .capsLock = (mask & 64) != 0};
}

KeyPress pcKey(NamedKey key, Modifiers modifiers) {
  // The enumerator's value is the row number, so kForms must keep the order of NamedKey and have a
  // row for each of its keys.
  const Forms& forms = kForms[static_cast<std::size_t>(key)];
  if (modifiers.alt) return keys::extended(forms.alt);
  if (modifiers.ctrl) return keys::extended(forms.ctrl);
  if (modifiers.shift) return keys::extended(forms.shift);
  return keys::extended(forms.plain);
}

std::optional<NamedKey> namedKeyOf(KeyPress key) {
  if (!key.extended()) return std::nullopt;
  for (std::size_t i = 0; i < kForms.size(); ++i) {
    // Only the plain column is compared, so Shift F1's own code does not lead back to kF1.
    if (kForms[i].plain == key.scanCode) return static_cast<NamedKey>(i);
  }
  return std::nullopt;
}

KeyPress controlByteKey(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return keys::extended(keys::kScanCtrl2);
    case 8:
      return keys::kCtrlBackspace;  // the terminal's erase byte is 7F; 08 is Ctrl Backspace
    case 9:
      return keys::kTab;
    case 10:  // Ctrl J, and the Enter of terminals that send LF
    case 13:
      return keys::kEnter;
    case 27:
      return keys::kEsc;
    case 28:
      return KeyPress{28, keys::kScanBackslash};  // Ctrl Backslash
    case 29:
      return KeyPress{29, keys::kScanBracketRight};  // Ctrl ]
    case 30:
      return KeyPress{30, keys::kScanCtrl6};  // Ctrl 6
    case 31:
      return KeyPress{31, keys::kScanMinus};  // Ctrl -
    default:
      break;
  }
  // Bytes 1 to 26 count through the alphabet: 3 becomes 'c' and is reported with that letter's
  // scan code. The switch has already taken 8, 9, 10 and 13.
  if (byte < 27) return KeyPress{byte, letterScan(U'a' + byte - 1)};
  return keys::character(byte);
}

std::optional<KeyPress> altKeyOf(char32_t c) {
  if (c >= 0x80 || c < 0x20) return std::nullopt;
  constexpr std::string_view kShiftedDigits = "!@#$%^&*()_+";
  constexpr std::string_view kDigits = "1234567890-=";
  // The two strings run in parallel: '@' is found at index 1 and becomes '2', '_' at index 10
  // becomes '-'.
  if (auto at = kShiftedDigits.find(static_cast<char>(c)); at != std::string_view::npos)
    c = static_cast<unsigned char>(kDigits[at]);
  if (KeyPress key = keys::alt(static_cast<char>(c)); key.scanCode != 0) return key;
  if (c == ' ') return keys::character(' ');  // the PC gives Alt Space as a plain space
  if (std::uint8_t scan = keys::scanCodeOf(static_cast<std::uint8_t>(c)); scan != 0)
    return keys::extended(scan);  // Alt with punctuation: the enhanced keyboard's 0;scan
  return std::nullopt;
}

std::optional<KeyPress> ctrlKeyOf(char32_t c) {
  if (isAsciiLetter(c)) {
    // Either case gives the same key: 'C' is lowered to 'c', and 'c' - 'a' + 1 is 3, matching
    // controlByteKey(3).
    return KeyPress{static_cast<std::uint8_t>(asciiLower(c) - U'a' + 1), letterScan(c)};
  }
  switch (c) {
    case '2':
    case '@':
      return keys::extended(keys::kScanCtrl2);
    case '[':
    case '{':
      // Built here because controlByteKey(27) would return the Esc key instead of the bracket
      // key's scan code.
      return KeyPress{keys::kCharEsc, keys::kScanBracketLeft};
    case '\\':
    case '|':
      return controlByteKey(28);
    case ']':
    case '}':
      return controlByteKey(29);
    case '6':
    case '^':
      return controlByteKey(30);
    case '-':
    case '_':
      return controlByteKey(31);
    case ' ':
      return keys::character(' ');
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> codePointKey(char32_t cp, char32_t shifted, Modifiers mods) {
  // These keys must be settled before the control range below, where 8 would turn into Ctrl
  // Backspace.
  switch (cp) {
    case 27:
      return keys::kEsc;
    case 13:
      if (mods.alt) return keys::extended(keys::kScanEnter);
      if (mods.ctrl) return KeyPress{10, keys::kScanEnter};
      return keys::kEnter;
    case 9:
      if (mods.alt) return keys::extended(keys::kScanAltTab);
      if (mods.ctrl) return keys::extended(keys::kScanCtrlTab);
      if (mods.shift) return keys::kShiftTab;
      return keys::kTab;
    case 8:  // the Backspace key, whichever byte the terminal names it by
    case 127:
      if (mods.alt) return keys::extended(keys::kScanBackspace);
      if (mods.ctrl) return keys::kCtrlBackspace;
      return keys::kBackspace;
    default:
      break;
  }
  // Without the test for 0, controlByteKey would report it as Ctrl 2.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  if (cp < 0x20) return controlByteKey(static_cast<std::uint8_t>(cp));
  if (mods.alt) return altKeyOf(cp);
  if (mods.ctrl) return ctrlKeyOf(cp);
  char32_t typed = cp;
  if (isAsciiLetter(cp)) {
    // Shift and Caps Lock cancel out: either alone gives 'A', both together 'a'.
    typed = (mods.shift != mods.capsLock) ? asciiUpper(cp) : asciiLower(cp);
  } else if (mods.shift && shifted != 0) {
    // With no shifted code point told, the unshifted character is typed.
    typed = shifted;
  }
  return textKey(typed);
}

std::optional<KeyPress> textKey(char32_t codePoint) {
  auto code = cp437::fromUnicode(codePoint);
  // The range is tested on the CP437 byte, since a glyph with a high code point can still map to a
  // control code.
  if (!code || *code < 0x20 || *code == 0x7F) return std::nullopt;
  return keys::character(*code);
}

}  // namespace platform::terminal
