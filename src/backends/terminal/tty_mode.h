// SPDX-License-Identifier: MIT
#pragma once
// The terminal's line settings: those found on entry, and the raw mode the program runs in.

#include <termios.h>

namespace platform::terminal {

class TtyMode {
 public:
  // Reads the settings of `fd`; throws std::system_error when it is not a terminal.
  explicit TtyMode(int fd);

  // No echo, no line editing, no signals from Ctrl C/Z/\, no flow control (Ctrl S and Ctrl Q
  // are keys), no CR-to-LF translation, eight-bit bytes; one byte is enough for a read.
  // Output processing stays as it was.
  void makeRaw() const;
  // The settings found on entry; input not yet read is discarded.
  void restore() const;

  const termios& original() const { return original_; }

  static termios rawFrom(const termios& original);

 private:
  int fd_;
  termios original_{};
};

}  // namespace platform::terminal
