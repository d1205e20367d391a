// SPDX-License-Identifier: MIT
#pragma once
// The form-side screen output and keyboard read: colour numbers, cursor placement, printing
// at the cursor, clearing the screen and reading a key. It writes the same
// cells of screen memory that the toolkit reads and writes directly.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace platform {

class Console {
 public:
  explicit Console(Pc& pc) : pc_(pc) {}

  // Colour numbers: foreground 0-31 (16 and up blink), background 0-15 (taken mod 8).
  void setColour(int foreground, int background);
  void setForeground(int foreground);  // keeps the background
  std::uint8_t attribute() const { return attribute_; }

  // Row and column from 1. The forms with visibility and shape set those too; the shape is
  // the first and last scan line of the cell.
  void locate(int row, int column);
  void locate(int row, int column, bool visible);
  void locate(int row, int column, bool visible, int startLine, int endLine);
  void setCursorVisible(bool visible);
  int row() const;     // from 1
  int column() const;  // from 1

  // Writes `text` at the cursor in the current colours and advances the cursor; a text that
  // runs past column 80 goes on at the next row, and the screen scrolls up below row 25.
  void print(std::string_view text);
  // The same, then a line break: the cursor goes to column 1 of the next row.
  void printLine(std::string_view text);

  // Every cell becomes a blank in the current colours; the cursor goes to row 1, column 1.
  void clearScreen();

  // Takes the next key, as the keyboard BIOS gives it. When none is waiting this presents
  // the screen and blocks until one comes.
  KeyPress readKey();

  // Letters a-z become A-Z; everything else stays.
  static std::string upperCase(std::string_view text);

 private:
  void newLine();
  void scrollUp();

  Pc& pc_;
  std::uint8_t attribute_ = 0x07;
  // The cursor is past the last column after writing there; the next character wraps.
  bool pendingWrap_ = false;
};

}  // namespace platform
