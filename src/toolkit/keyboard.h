// SPDX-License-Identifier: MIT
#pragma once
// Keyboard, timing and cursor services: waiting for a key, discarding keys typed ahead,
// pauses counted in clock ticks, waiting for the C key and hiding the cursor.

#include <cstdint>

#include "platform/console.h"
#include "platform/pc.h"

namespace toolkit {

class KeyboardServices {
 public:
  KeyboardServices(platform::Pc& pc, platform::Console& console) : pc_(pc), console_(console) {}

  // Waits for one key: its character code, or the negated scan code of an extended key.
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
