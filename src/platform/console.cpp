// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace platform {
namespace {

constexpr int kRows = VideoMemory::kRows;
constexpr int kColumns = VideoMemory::kColumns;

}  // namespace

void Console::setColour(int foreground, int background) {
  attribute_ = static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                         (foreground >= 16 ? 0x80 : 0));
}

void Console::setForeground(int foreground) {
  setColour(foreground, (attribute_ >> 4) & 7);
}

void Console::locate(int row, int column) {
  pendingWrap_ = false;
  pc_.setCursorPosition(row - 1, column - 1);
}

void Console::locate(int row, int column, bool visible) {
  locate(row, column);
  setCursorVisible(visible);
}

void Console::locate(int row, int column, bool visible, int startLine, int endLine) {
  locate(row, column);
  pc_.setCursorShape(static_cast<std::uint8_t>(startLine & 0x1F),
                     static_cast<std::uint8_t>(endLine & 0x1F));
  setCursorVisible(visible);
}

void Console::setCursorVisible(bool visible) {
  auto [start, end] = pc_.cursorShape();
  start =
      visible ? static_cast<std::uint8_t>(start & ~0x20) : static_cast<std::uint8_t>(start | 0x20);
  pc_.setCursorShape(start, end);
}

int Console::row() const {
  return pc_.video().cursor.row + 1;
}
int Console::column() const {
  return pc_.video().cursor.column + 1;
}

void Console::print(std::string_view text) {
  Cursor& cursor = pc_.video().cursor;
  for (char c : text) {
    if (pendingWrap_) {
      pendingWrap_ = false;
      newLine();
    }
    pc_.video().setCell(cursor.row, cursor.column, static_cast<std::uint8_t>(c), attribute_);
    if (cursor.column + 1 < kColumns) {
      ++cursor.column;
    } else {
      pendingWrap_ = true;
    }
  }
}

void Console::printLine(std::string_view text) {
  print(text);
  pendingWrap_ = false;
  newLine();
}

void Console::newLine() {
  Cursor& cursor = pc_.video().cursor;
  cursor.column = 0;
  if (cursor.row + 1 < kRows) {
    ++cursor.row;
  } else {
    scrollUp();
  }
}

void Console::scrollUp() {
  VideoMemory& video = pc_.video();
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      video.setCell(r - 1, c, video.character(r, c), video.attribute(r, c));
  video.blank(kRows - 1, 0, kRows - 1, kColumns - 1, attribute_);
}

void Console::clearScreen() {
  pc_.video().blank(0, 0, kRows - 1, kColumns - 1, attribute_);
  locate(1, 1);
}

KeyPress Console::readKey() {
  return pc_.readKey();
}

std::string Console::upperCase(std::string_view text) {
  return upperAscii(text);
}

}  // namespace platform
