// SPDX-License-Identifier: MIT
#include "backends/terminal/tty_mode.h"

#include <cerrno>
#include <system_error>

namespace platform::terminal {

// Reads a terminal's settings once, then switches the descriptor between them and a raw variant.
// makeRaw() starts from the saved copy, not the current state, so calling it again after restore()
// gives the same mode.
TtyMode::TtyMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &original_) != 0)
    throw std::system_error(errno, std::generic_category(), "reading the terminal's settings");
}

termios TtyMode::rawFrom(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // No output processing: a line feed the renderer sends only moves the cursor down.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE masks a field of several bits, so it is cleared before CS8 is set.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With ICANON off, these two make a blocking read wait, without a time limit, for at least one
  // byte.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void TtyMode::makeRaw() const {
  const termios raw = rawFrom(original_);
  if (::tcsetattr(fd_, TCSANOW, &raw) != 0)
    throw std::system_error(errno, std::generic_category(), "setting the terminal to raw mode");
}

void TtyMode::restore() const {
  ::tcflush(fd_, TCIFLUSH);
  ::tcsetattr(fd_, TCSANOW, &original_);
}

}  // namespace platform::terminal
