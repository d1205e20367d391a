// SPDX-License-Identifier: MIT
#pragma once
// A toolkit on its own emulated PC and headless backend, over a busy screen in which every
// cell differs from its neighbours, so that whatever a window saves, shades or restores shows.

#include <cstdint>

#include "backends/headless/headless_backend.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "platform/screen_page.h"
#include "toolkit/toolkit.h"

namespace toolkit_testing {

struct ToolkitRig {
  explicit ToolkitRig(platform::headless::HeadlessOptions options = {})
      : backend(options), pc(backend), console(pc), toolkit(pc, console) {}

  // Fills every cell with a character and attribute that depend on its position.
  void fillBusyScreen() {
    for (int r = 0; r < platform::ScreenPage::kRows; ++r)
      for (int c = 0; c < platform::ScreenPage::kColumns; ++c)
        pc.video().setCell(r, c, static_cast<std::uint8_t>('A' + (r * 3 + c) % 58),
                           static_cast<std::uint8_t>(0x11 + (r * 5 + c) % 0x6E));
  }

  platform::headless::HeadlessBackend backend;
  platform::Pc pc;
  platform::Console console;
  toolkit::Toolkit toolkit;
};

}  // namespace toolkit_testing
