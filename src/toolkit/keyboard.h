// SPDX-License-Identifier: MIT
#pragma once
// Keyboard, timing and cursor services: waiting for a key, discarding keys typed ahead,
// pauses counted in clock ticks, waiting for the C key and hiding the cursor.

#include <cstdint>

#include "platform/console.h"
#include "platform/input_event.h"
#include "platform/pc.h"

namespace toolkit {

class KeyboardServices {
 public:
  KeyboardServices(platform::Pc& pc, platform::Console& console) : pc_(pc), console_(console) {}

  // Waits for one key. The separate cursor and editing keys of a 101/102-key keyboard
  // (character E0h) come as their twins on the numeric keypad: extended, character 0.
  platform::KeyPress waitKeyPress();
  // The same wait, the key as one number: its character code, or the negated scan code of an
  // extended key. This number is the operation's given result; the program itself works with
  // the key.
  int WaitKey();
  // Discards every key waiting and returns at once.
  void FlushKeys();
  // Waits for `ticks` changes of the clock tick count.
  void Delay(std::uint16_t ticks);
  // Waits seconds * 18.2 ticks (whole part), for 0 < seconds < 3600; else returns at once.
  void Pause(float seconds);
  // Returns once C or c has been read; every other key is read and dropped.
  void WaitForContinue();
  // Sets bit 5 of the cursor's start line, which switches it off.
  void HideCursor();

 private:
  platform::Pc& pc_;
  platform::Console& console_;
};

}  // namespace toolkit
