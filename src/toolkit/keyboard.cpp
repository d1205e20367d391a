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
  // Each wait ends at the next change of the tick count, so the first one may be short.
  for (std::uint16_t i = 0; i < ticks; ++i) pc_.sleepUntil(pc_.nextTickBoundary());
}

void KeyboardServices::Pause(float seconds) {
  if (!(seconds > 0.0f && seconds < 3600.0f)) return;
  // The product is taken in single precision: 0.7 s gives 12.74, so 12 ticks.
  const float product = seconds * 18.2f;
  Delay(static_cast<std::uint16_t>(std::floor(product)));
}

void KeyboardServices::WaitForContinue() {
  std::string key;
  while (key != "C") key = platform::Console::upperCase(console_.readKeyNoWait());
}

void KeyboardServices::HideCursor() {
  const auto [start, end] = pc_.cursorShape();
  pc_.setCursorShape(static_cast<std::uint8_t>(start | 0x20), end);
}

}  // namespace toolkit
