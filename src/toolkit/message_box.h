// SPDX-License-Identifier: MIT
#pragma once
// The "Error" message box: a one-line message in a fixed 8x50 picture with an "Okay" button,
// answered with Enter or a click on the button. It saves and restores the nine screen rows it
// covers itself.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/mouse_driver.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace toolkit {

class ErrorBox {
 public:
  ErrorBox(platform::Pc& pc, Screen& screen, KeyboardServices& keyboard,
           platform::MouseDriver& mouse)
      : pc_(pc), screen_(screen), keyboard_(keyboard), mouse_(mouse) {}

  // Top row from 1 (moved up so that the shadow row fits; 0 also moves there), the message
  // (first 40 characters shown), the box attribute (0: the default for the video mode) and
  // whether the mouse may close it. Returns 0.
  int MessageBox(int topRow, std::string_view message, int attribute, int mouseFlag);

 private:
  platform::Pc& pc_;
  Screen& screen_;
  KeyboardServices& keyboard_;
  platform::MouseDriver& mouse_;
  std::array<std::uint8_t, std::size_t{720} * 2> savedCells_{};
  std::array<std::uint8_t, 1024> savedMouse_{};
};

}  // namespace toolkit
