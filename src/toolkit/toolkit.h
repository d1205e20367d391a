// SPDX-License-Identifier: MIT
#pragma once
// The screen, keyboard and timing services, together, as the program's other layers use them.

#include "platform/console.h"
#include "platform/pc.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace toolkit {

struct Toolkit {
  Toolkit(platform::Pc& pc, platform::Console& console)
      : screen(pc),
        keyboard(pc, console),
        windows(pc, screen),
        errorBox(pc, screen, keyboard, pc.mouse()) {}

  Screen screen;
  KeyboardServices keyboard;
  WindowStack windows;
  ErrorBox errorBox;
};

}  // namespace toolkit
