// SPDX-License-Identifier: MIT
#include <io.h>
#include <windows.h>

#include "desk/output.h"

namespace desk {

// The console window's width, which is what a line may fill without wrapping.
int terminalWidth(int fileDescriptor) {
  const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(fileDescriptor));
  CONSOLE_SCREEN_BUFFER_INFO information{};
  if (console == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(console, &information))
    return 0;
  return information.srWindow.Right - information.srWindow.Left + 1;
}

}  // namespace desk
