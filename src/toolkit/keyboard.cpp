// SPDX-License-Identifier: MIT
#include "toolkit/keyboard.h"

#include <cmath>
#include <string>

namespace toolkit {

int KeyboardServices::WaitKey() {
  const platform::KeyPress key = pc_.readKey();
  // Character 0 marks an extended key; E0h the separate cursor and editing keys of a
  // 101/102-key keyboard, which give the same codes as their twins on the numeric keypad.
  if (key.character == 0 || key.character == 0xE0) return -static_cast<int>(key.scanCode);
  return key.character;
}

void KeyboardServices::FlushKeys() {
  while (pc_.keyWaiting()) pc_.readKey();
}

void KeyboardServices::Delay(std::uint16_t ticks) {
  if (ticks == 0) return;
  // The wait ends at the n-th change of the tick count, so the first tick may be short.
  // Nothing is drawn between the changes, so the screen is shown once and the whole wait is
  // one sleep instead of a wake-up every tick.
  pc_.sleepUntil(pc_.nextTickBoundary() + (ticks - 1) * platform::kTick);
}

void KeyboardServices::Pause(float seconds) {
  if (!(seconds > 0.0f && seconds < 3600.0f)) return;
  // The product is taken in single precision: 0.7 s gives 12.74, so 12 ticks.
  const float product = seconds * 18.2f;
  Delay(static_cast<std::uint16_t>(std::floor(product)));
}

void KeyboardServices::WaitForContinue() {
  std::string key;
  while (key != "C") key = platform::Console::upperCase(console_.readKey());
}

void KeyboardServices::HideCursor() {
  const auto [start, end] = pc_.cursorShape();
  pc_.setCursorShape(static_cast<std::uint8_t>(start | 0x20), end);
}

}  // namespace toolkit
