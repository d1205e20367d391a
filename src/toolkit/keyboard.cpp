// SPDX-License-Identifier: MIT
#include "toolkit/keyboard.h"

#include <cmath>

#include "platform/ascii_case.h"

namespace toolkit {
namespace {

// The character of the separate cursor and editing keys of a 101/102-key keyboard.
constexpr std::uint8_t kSeparateKeyCharacter = 0xE0;

}  // namespace

platform::KeyPress KeyboardServices::waitKeyPress() {
  platform::KeyPress key = pc_.readKey();
  if (key.character == kSeparateKeyCharacter) key.character = 0;
  return key;
}

int KeyboardServices::WaitKey() {
  const platform::KeyPress key = waitKeyPress();
  if (key.extended()) return -static_cast<int>(key.scanCode);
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
  while (platform::asciiUpper(console_.readKey().character) != 'C') {
  }
}

void KeyboardServices::HideCursor() {
  const auto [start, end] = pc_.cursorShape();
  pc_.setCursorShape(static_cast<std::uint8_t>(start | 0x20), end);
}

}  // namespace toolkit
