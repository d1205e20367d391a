// SPDX-License-Identifier: MIT
#pragma once
// The window stack: framed, shadowed boxes opened over a saved background with an expanding
// effect, and closed again ring by ring, newest first. All saved backgrounds live in one
// fixed 16,384-byte store.

#include <array>
#include <cstdint>

#include "toolkit/screen.h"

namespace toolkit {

class WindowStack {
 public:
  static constexpr std::size_t kSaveAreaBytes = 16'384;

  WindowStack(platform::Pc& pc, Screen& screen) : pc_(pc), screen_(screen) {}

  // 0 when opened; non-zero when refused (the window and the row below it, or the column
  // right of it, do not fit the screen, or its block does not fit the save area).
  int OpenWindow(int top, int left, int height, int width, int attribute, int frameStyle,
                 int shadowKind, int speed);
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
