// SPDX-License-Identifier: MIT
#include "backends/headless/screen_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace platform {

// Renders a ScreenPage as strings without changing it. rowBytes keeps the raw bytes, while
// screenText and describeScreen convert each cell to UTF-8, where one glyph may take several
// bytes, so a byte offset in their output is not a column. describeScreen builds on attributeText
// for its second half.
std::string rowBytes(const ScreenPage& screen, int row) {
  std::string out;
  for (int c = 0; c < ScreenPage::kColumns; ++c) out += static_cast<char>(screen.character(row, c));
  return out;
}

std::string screenText(const ScreenPage& screen) {
  std::string out;
  for (int r = 0; r < ScreenPage::kRows; ++r) {
    for (int c = 0; c < ScreenPage::kColumns; ++c) out += cp437::toUtf8(screen.character(r, c));
    out += '\n';
  }
  return out;
}

std::string attributeText(const ScreenPage& screen) {
  std::string out;
  // Two hex digits and the terminating null.
  char hex[3];
  for (int r = 0; r < ScreenPage::kRows; ++r) {
    for (int c = 0; c < ScreenPage::kColumns; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", screen.attribute(r, c));
      out += hex;
    }
    out += '\n';
  }
  return out;
}

std::string describeScreen(const ScreenPage& screen) {
  std::string out = "screen (rows from 1):\n";
  char label[8];
  for (int r = 0; r < ScreenPage::kRows; ++r) {
    // Rows are padded to two places, " 1 |" to "25 |", so the cells line up.
    std::snprintf(label, sizeof label, "%2d |", r + 1);
    out += label;
    for (int c = 0; c < ScreenPage::kColumns; ++c) out += cp437::toUtf8(screen.character(r, c));
    // The closing bar makes trailing blanks visible.
    out += "|\n";
  }
  out += "attributes:\n";
  out += attributeText(screen);
  const Cursor& cur = screen.cursor;
  char cursor[96];
  // Row and column are stored from 0 and printed from 1, to match the row labels.
  std::snprintf(cursor, sizeof cursor, "cursor at row %d, column %d, scan lines %d-%d, %s\n",
                cur.row + 1, cur.column + 1, cur.startLine & 0x1F, cur.endLine,
                cur.visible() ? "visible" : "hidden");
  out += cursor;
  return out;
}

}  // namespace platform
