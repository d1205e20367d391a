// SPDX-License-Identifier: MIT
#pragma once
// The screen written as character cells (WriteConsoleOutputW), for a console that takes no
// VT sequences: each present writes what changed since the last, one call for each run of
// changed rows, over the columns that changed in them, and moves and shapes the console's
// cursor only when it changed. A PC attribute byte is a console attribute as it is (blue 1,
// green 2, red 4, bright 8, the background above), the blink bit showing as a bright
// background, as on a PC set so.

#include <windows.h>

#include <array>
#include <optional>

#include "platform/screen_page.h"

namespace platform::windows {

class CellWriter {
 public:
  CellWriter();

  // Brings `screen` (the console screen buffer) to `page`, drawn with its top-left cell at
  // `origin` (buffer coordinates), its top `rowsShown` rows (24 in an 80x24 window).
  void write(HANDLE screen, const ScreenPage& page, COORD origin, int rowsShown);
  // The next write sends every row and the cursor again.
  void invalidate() { last_.reset(); }

 private:
  std::array<wchar_t, 256> glyphs_{};
  std::optional<ScreenPage> last_;
  COORD origin_{};
  int rowsShown_ = ScreenPage::kRows;
};

// The console cursor's size for the PC cursor's scan lines (of 8): its height in percent.
DWORD cursorSizeOf(const Cursor& cursor);

}  // namespace platform::windows
