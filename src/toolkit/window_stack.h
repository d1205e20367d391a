// SPDX-License-Identifier: MIT
#pragma once
// The window stack: framed, shadowed boxes opened over a saved background with an expanding
// effect, and closed again ring by ring, newest first. All saved backgrounds live in one
// fixed 16,384-byte store.

#include <array>
#include <cstdint>

#include "toolkit/screen.h"

namespace toolkit {

// Where a window goes: its top-left cell (row and column from 1) and its size in rows and
// columns, the frame included. A left column of 1 becomes 2, and a height or width under 3
// becomes 3.
struct WindowArea {
  int top = 1;
  int left = 1;
  int height = 3;
  int width = 3;
};

// How a window looks and opens:
// - attribute: the raw attribute byte of its inside and its frame;
// - frameStyle: 0 no frame, 1 single, 2 double, 3-8 mixed lines (any other value: 1);
// - shadowKind: 0 none; 1 and 2 solid, 3 and 4 see-through; 1 and 3 on the left, 2 and 4 on
//   the right (any other value: 0);
// - speed: the pause between the steps of the opening effect, in ShortDelay units (negative:
//   the default, 20).
struct WindowStyle {
  int attribute = 0x07;
  int frameStyle = 1;
  int shadowKind = 0;
  int speed = -1;
};

class WindowStack {
 public:
  static constexpr std::size_t kSaveAreaBytes = 16'384;

  WindowStack(platform::Pc& pc, Screen& screen) : pc_(pc), screen_(screen) {}

  // 0 when opened; non-zero when refused (the window and the row below it, or the column
  // right of it, do not fit the screen, or its block does not fit the save area).
  int OpenWindow(const WindowArea& area, const WindowStyle& style);
  // 0 when the newest window was closed; 1 when none was open.
  int CloseWindow(int speed);
  // The opening effect: blanks the 1-based rectangle from its centre outwards.
  void ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed);
  // Waits `units` of 1/44 of a clock tick.
  void ShortDelay(std::uint16_t units);

  const std::array<std::uint8_t, kSaveAreaBytes>& SaveArea() const { return saveArea_; }

 private:
  platform::Pc& pc_;
  Screen& screen_;
  std::array<std::uint8_t, kSaveAreaBytes> saveArea_{};
};

}  // namespace toolkit
