// SPDX-License-Identifier: MIT
#pragma once
// Turns the Windows console's input records into PC key presses and mouse reports. Pure: the
// Windows backend reads the records and hands them over.
//
// A key-down record names its key by the virtual key, the character it types and the Ctrl,
// Alt and Shift state, so every PC key can be told apart: Ctrl F10 is F10 with Ctrl held.
// Shift, Ctrl, Alt, the Windows keys and the locks send records of their own, which give no
// key. Alt with the keypad's digits types the character they compose when Alt is let go, as
// on the PC. Ctrl F then a digit gives the key of the program's chord, as on a terminal.
//
// What Wine hands a console program in a Unix terminal differs in places: Escape comes with
// character 0 (taken from its virtual key, as everywhere), typed text beyond ASCII with
// virtual key 0 (taken from its character), and the Home and End that tmux and the Linux
// console send (`ESC [ 1 ~`, `ESC [ 4 ~`) as virtual key 0 with no character at all, which
// names no key and is dropped; the xterm forms `ESC [ H` and `ESC [ F` come as Home and End.

#include <optional>

#include "backends/console_keys/console_records.h"
#include "platform/input_event.h"
#include "platform/key_chords.h"

namespace platform::windows {

// The PC key a key-down record stands for; nullopt for the modifier keys' own records and
// for keys the PC does not have.
std::optional<KeyPress> pcKeyOf(const ConsoleKeyEvent& event);

// The console's keyboard: records in, PC keys out, with the repeat count and the chords.
class ConsoleKeyboard {
 public:
  explicit ConsoleKeyboard(KeyChords chords = {}) : chords_(std::move(chords)) {}
  InputEvents take(const ConsoleKeyEvent& event);

 private:
  ChordReader chords_;
};

// Where the emulated screen's top-left cell lies in the console's screen buffer.
struct ScreenOrigin {
  int row = 0;
  int column = 0;
};

// The mouse report of a mouse record, in cells of the emulated screen: a pointer outside it
// lands on its nearest edge cell, so that a button let go out there is still let go. The
// wheel gives nothing.
std::optional<MouseReport> mouseReportOf(const ConsoleMouseEvent& event, ScreenOrigin origin);

}  // namespace platform::windows
