// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include "desk/output.h"

namespace desk {

int terminalWidth(int fileDescriptor) {
  winsize size{};
  if (isatty(fileDescriptor) && ioctl(fileDescriptor, TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

}  // namespace desk
