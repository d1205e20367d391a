// SPDX-License-Identifier: MIT
#pragma once
// The Windows console's input records as plain values, with the console's own numbers, so
// that turning them into PC keys can be built and tested anywhere: the Windows backend copies
// each KEY_EVENT_RECORD and MOUSE_EVENT_RECORD it reads into one of these.

#include <cstdint>

namespace platform::windows {

// dwControlKeyState bits.
enum ControlKeyState : std::uint32_t {
  kRightAltPressed = 0x0001,
  kLeftAltPressed = 0x0002,
  kRightCtrlPressed = 0x0004,
  kLeftCtrlPressed = 0x0008,
  kShiftPressed = 0x0010,
  kNumLockOn = 0x0020,
  kScrollLockOn = 0x0040,
  kCapsLockOn = 0x0080,
  kEnhancedKey = 0x0100,
};

// dwButtonState bits: the console numbers them as the PC's mouse driver does.
enum MouseButtonState : std::uint32_t {
  kLeftButton = 0x0001,    // FROM_LEFT_1ST_BUTTON_PRESSED
  kRightButton = 0x0002,   // RIGHTMOST_BUTTON_PRESSED
  kMiddleButton = 0x0004,  // FROM_LEFT_2ND_BUTTON_PRESSED
};

// dwEventFlags values.
enum MouseEventFlags : std::uint32_t {
  kMouseMoved = 0x0001,
  kDoubleClick = 0x0002,
  kMouseWheeled = 0x0004,
  kMouseHWheeled = 0x0008,
};

// The virtual keys that are named here; letters and digits are their ASCII capitals.
enum VirtualKey : std::uint16_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkPrior = 0x21,  // PgUp
  kVkNext = 0x22,   // PgDn
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkLeftWindows = 0x5B,
  kVkRightWindows = 0x5C,
  kVkApps = 0x5D,
  kVkF1 = 0x70,  // F1-F24: 0x70-0x87
  kVkF12 = 0x7B,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkLeftShift = 0xA0,  // the left and right forms of Shift, Ctrl and Alt: 0xA0-0xA5
  kVkRightMenu = 0xA5,
};

struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // UTF-16 code unit; 0 when the key types nothing
  std::uint32_t controlKeyState = 0;
};

struct ConsoleMouseEvent {
  int column = 0;  // in the console's screen buffer
  int row = 0;
  std::uint32_t buttonState = 0;
  std::uint32_t eventFlags = 0;
};

}  // namespace platform::windows
