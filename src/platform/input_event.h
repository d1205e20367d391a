// SPDX-License-Identifier: MIT
#pragma once
// What the outside world hands the emulated PC: key presses and mouse reports.

#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// One key as the PC keyboard BIOS delivers it: a character code and a scan code.
// An extended key (function, cursor and editing keys, Alt combinations) has character 0.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  bool extended() const { return character == 0; }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The state of the pointer after one mouse report, in character cells (0-based).
// The decoder gives terminal cells; the backend turns them into cells of the emulated screen.
struct MouseReport {
  int column = 0;
  int row = 0;
  // Buttons held after this report: bit 0 left, bit 1 right, bit 2 middle.
  int buttons = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

using InputEvent = std::variant<KeyPress, MouseReport>;
using InputEvents = std::vector<InputEvent>;

}  // namespace platform
