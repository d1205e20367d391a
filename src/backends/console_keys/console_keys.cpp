// SPDX-License-Identifier: MIT
#include "backends/console_keys/console_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "backends/terminal_keys/pc_key_forms.h"
#include "platform/pc_keys.h"
#include "platform/video_memory.h"

namespace platform::windows {
namespace {

using terminal::Modifiers;
using terminal::NamedKey;

// Turns one console record at a time into a PC key or a mouse report. pcKeyOf goes by the virtual
// key first, through this table and the F-key range, and then by the character, read according to
// Ctrl and Alt. ConsoleKeyboard::take passes the key through chords_, which lives across calls, so
// records must come in the order typed.
constexpr std::array<std::pair<std::uint16_t, NamedKey>, 10> kCursorKeys = {{
    {kVkHome, NamedKey::kHome},
    {kVkUp, NamedKey::kUp},
    {kVkPrior, NamedKey::kPgUp},
    {kVkLeft, NamedKey::kLeft},
    {kVkRight, NamedKey::kRight},
    {kVkEnd, NamedKey::kEnd},
    {kVkDown, NamedKey::kDown},
    {kVkNext, NamedKey::kPgDn},
    {kVkInsert, NamedKey::kIns},
    {kVkDelete, NamedKey::kDel},
}};

constexpr std::uint16_t kVkNumpad0 = 0x60;
constexpr std::uint16_t kVkNumpad9 = 0x69;

std::optional<NamedKey> namedKeyOf(std::uint16_t virtualKey) {
  // F1 to F12 have consecutive virtual keys, so the distance from kVkF1 carries over to NamedKey:
  // F10 is 0x79, 9 past 0x70. NamedKey must therefore list them consecutively too.
  if (virtualKey >= kVkF1 && virtualKey <= kVkF12)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (virtualKey - kVkF1));
  for (const auto& [vk, named] : kCursorKeys) {
    if (vk == virtualKey) return named;
  }
  return std::nullopt;
}

Modifiers modifiersOf(std::uint32_t state) {
  return Modifiers{.shift = (state & kShiftPressed) != 0,
                   .alt = (state & (kLeftAltPressed | kRightAltPressed)) != 0,
                   .ctrl = (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0};
}

bool isLetterOrDigit(std::uint16_t virtualKey) {
  return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
}

bool isSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace

std::optional<KeyPress> pcKeyOf(const ConsoleKeyEvent& event) {
  const Modifiers mods = modifiersOf(event.controlKeyState);
  if (auto named = namedKeyOf(event.virtualKey)) return terminal::pcKey(*named, mods);
  switch (event.virtualKey) {
    case kVkEscape:
      return keys::kEsc;
    case kVkReturn:
    case kVkTab:
    case kVkBack:
      // These virtual keys equal their ASCII control codes (13, 9 and 8), so they serve as the
      // code point and the record's character is not read.
      return terminal::codePointKey(event.virtualKey, 0, mods);
    default:
      break;
  }
  // Alt with the keypad's digits composes a character, typed when Alt is let go.
  if (mods.alt && event.virtualKey >= kVkNumpad0 && event.virtualKey <= kVkNumpad9)
    return std::nullopt;
  const char16_t ch = event.character;
  if (isSurrogate(ch)) return std::nullopt;                               // no code page 437 form
  if (mods.alt && mods.ctrl && ch >= 0x20) return terminal::textKey(ch);  // AltGr
  if (mods.alt && !mods.ctrl) {
    if (ch >= 0x20) return terminal::altKeyOf(ch);
    // With no printable character, the virtual key still names the letter or digit.
    if (isLetterOrDigit(event.virtualKey)) return terminal::altKeyOf(event.virtualKey);
    return std::nullopt;
  }
  // Adding 0x40 turns a control code back into its key's character: 6 gives 0x46, which is F. A
  // digit that comes with character 0 is taken from its virtual key.
  if (mods.ctrl && !mods.alt) {
    // The control code names the key it was typed with: Ctrl F is 6, Ctrl ] 29.
    if (ch >= 1 && ch < 0x20) return terminal::ctrlKeyOf(ch + 0x40);
    if (ch == 0 && event.virtualKey >= '0' && event.virtualKey <= '9')
      return terminal::ctrlKeyOf(event.virtualKey);
  }
  if (ch == 0) return std::nullopt;  // Shift, Ctrl, Alt and the locks on their own
  if (ch < 0x20) return terminal::controlByteKey(static_cast<std::uint8_t>(ch));
  return terminal::textKey(ch);
}

InputEvents ConsoleKeyboard::take(const ConsoleKeyEvent& event) {
  std::optional<KeyPress> key;
  if (event.keyDown) {
    key = pcKeyOf(event);
  } else if (event.virtualKey == kVkMenu && event.character != 0 && !isSurrogate(event.character)) {
    key = terminal::textKey(event.character);  // composed with Alt and the keypad
  }
  InputEvents out;
  // A record without a key does not reach chords_, so letting go of Ctrl between Ctrl F and its
  // digit does not disturb the chord.
  if (!key) return out;
  // A repeat count of 0 still gives one press.
  for (int i = 0; i < std::max<int>(event.repeatCount, 1); ++i) chords_.take(*key, out);
  return out;
}

std::optional<MouseReport> mouseReportOf(const ConsoleMouseEvent& event, ScreenOrigin origin) {
  if ((event.eventFlags & (kMouseWheeled | kMouseHWheeled)) != 0) return std::nullopt;
  // With the origin at column 4, a pointer at column 1 gives -3, which is clamped to 0.
  return MouseReport{
      .column = std::clamp(event.column - origin.column, 0, VideoMemory::kColumns - 1),
      .row = std::clamp(event.row - origin.row, 0, VideoMemory::kRows - 1),
      .buttons = static_cast<int>(event.buttonState & (kLeftButton | kRightButton | kMiddleButton)),
  };
}

}  // namespace platform::windows
