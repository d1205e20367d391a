// SPDX-License-Identifier: MIT
#pragma once
// The PC keyboard's forms of a key with Shift, Ctrl or Alt held: what the keyboard BIOS
// delivers for a key that a terminal names together with its modifiers.

#include <cstdint>
#include <optional>

#include "platform/input_event.h"

namespace platform::terminal {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool capsLock = false;  // changes the case of letters only, never which key it is
};

// The modifier parameter of the xterm and kitty forms: 1 plus a bit mask (1 Shift, 2 Alt,
// 4 Ctrl, 64 Caps Lock; Num Lock and the rest change no PC key). Absent or 0 means none.
Modifiers modifiersFromParameter(int parameter);

// The keys whose PC form depends on the modifiers held.
enum class NamedKey : std::uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
};

// The PC key for a named key. Alt wins over Ctrl, Ctrl over Shift, as on the PC; the cursor
// and editing keys have no Shift form of their own and give the plain key then.
KeyPress pcKey(NamedKey key, Modifiers modifiers);

// The named key whose plain PC form is `key`, if any.
std::optional<NamedKey> namedKeyOf(KeyPress key);

// A control byte typed as itself (0-31): Ctrl with a letter as its control code, the
// Backspace inversion (08 is Ctrl Backspace), LF and CR both as Enter.
KeyPress controlByteKey(std::uint8_t byte);

// Alt with an ordinary key, named by the character it types (either case, shifted digits
// as their digit): nullopt when the PC has no Alt form for it.
std::optional<KeyPress> altKeyOf(char32_t character);

// Ctrl with an ordinary key: nullopt when the PC keyboard gives nothing for it.
std::optional<KeyPress> ctrlKeyOf(char32_t character);

// Typed text: the code page 437 character for a code point. Text with no CP437 form gives
// nullopt, and so do the glyphs that CP437 shows for its control codes (1-31 and 127): as keys
// they would be commands (Enter, Backspace, erase field), not text.
std::optional<KeyPress> textKey(char32_t codePoint);

// A key named by its Unicode code point with modifiers, as the CSI u forms and the kitty
// keyboard protocol give it; `shifted` is the shifted key's code point when the terminal
// tells it (else 0). nullopt for keys the PC does not have.
std::optional<KeyPress> codePointKey(char32_t codePoint, char32_t shifted, Modifiers modifiers);

}  // namespace platform::terminal
