// SPDX-License-Identifier: MIT
#include "backends/windows/cell_writer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace platform::windows {
namespace {

// The UTF-16 unit of a glyph given as UTF-8 (every code page 437 glyph is one unit).
wchar_t utf16Of(const std::string& utf8) {
  // Starts as a space, so a glyph whose conversion writes nothing shows as a blank cell.
  wchar_t unit = L' ';
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &unit, 1);
  return unit;
}

// The columns of `row` that differ between the pages, first and last; nullopt when none do.
std::optional<std::pair<int, int>> changedColumns(const ScreenPage& a, const ScreenPage& b,
                                                  int row) {
  // -1 means no difference so far. Differences at columns 3 and 70 alone give {3, 70}: the equal
  // cells between them belong to the range too.
  int first = -1;
  int last = -1;
  for (int column = 0; column < ScreenPage::kColumns; ++column) {
    if (a.character(row, column) != b.character(row, column) ||
        a.attribute(row, column) != b.attribute(row, column)) {
      if (first < 0) first = column;
      last = column;
    }
  }
  if (first < 0) return std::nullopt;
  return std::pair{first, last};
}

}  // namespace

// All 256 codes are converted once here, so that write() only looks up a table entry for each
// cell.
CellWriter::CellWriter() {
  for (int code = 0; code < 256; ++code)
    glyphs_[static_cast<std::size_t>(code)] =
        utf16Of(cp437::toUtf8(static_cast<std::uint8_t>(code)));
}

DWORD cursorSizeOf(const Cursor& cursor) {
  const int start = std::min(cursor.startLine & 0x1F, 7);
  const int end = std::min(cursor.endLine & 0x1F, 7);
  const int lines = end >= start ? end - start + 1 : 8;  // a split cursor shows as a block
  return static_cast<DWORD>(lines * 100 / 8);
}

void CellWriter::write(HANDLE screen, const ScreenPage& page, COORD origin, int rowsShown) {
  // The last page tells what the console shows only while it is drawn at the same place with the
  // same number of rows; otherwise everything is sent again.
  if (origin.X != origin_.X || origin.Y != origin_.Y || rowsShown != rowsShown_) last_.reset();
  origin_ = origin;
  rowsShown_ = rowsShown;
  std::array<CHAR_INFO, ScreenPage::kRows * ScreenPage::kColumns> cells{};
  const auto changed = [&](int row) -> std::optional<std::pair<int, int>> {
    // With no page to compare with, every row counts as changed over its full width, and the loop
    // below makes one call of all the rows shown.
    if (!last_) return std::pair{0, ScreenPage::kColumns - 1};
    return changedColumns(*last_, page, row);
  };
  int row = 0;
  while (row < rowsShown) {
    auto span = changed(row);
    if (!span) {
      ++row;
      continue;
    }
    // One call for the run of changed rows, over the columns that changed in any of them.
    int end = row + 1;
    while (end < rowsShown) {
      const auto next = changed(end);
      if (!next) break;
      // One call writes a rectangle, so its columns must cover every row of the run: {3, 10} and
      // {20, 25} become {3, 25}.
      span = std::pair{std::min(span->first, next->first), std::max(span->second, next->second)};
      ++end;
    }
    const int width = span->second - span->first + 1;
    for (int r = row; r < end; ++r) {
      for (int c = span->first; c <= span->second; ++c) {
        // The run is packed from index 0 with `width` cells to a row, as the buffer size given to
        // the call says. For columns 3 to 25 the second row begins at index 23.
        CHAR_INFO& cell = cells[static_cast<std::size_t>((r - row) * width + (c - span->first))];
        cell.Char.UnicodeChar = glyphs_[page.character(r, c)];
        cell.Attributes = page.attribute(r, c);
      }
    }
    // The corners are inclusive, hence end - 1.
    SMALL_RECT region{
        static_cast<SHORT>(origin.X + span->first), static_cast<SHORT>(origin.Y + row),
        static_cast<SHORT>(origin.X + span->second), static_cast<SHORT>(origin.Y + end - 1)};
    WriteConsoleOutputW(screen, cells.data(),
                        COORD{static_cast<SHORT>(width), static_cast<SHORT>(end - row)},
                        COORD{0, 0}, &region);
    row = end;
  }
  // A cursor on a row that is not shown is hidden rather than moved outside the drawn part.
  if (!last_ || last_->cursor != page.cursor) {
    const Cursor& cursor = page.cursor;
    const bool shown = cursor.visible() && cursor.row < rowsShown;
    CONSOLE_CURSOR_INFO info{cursorSizeOf(cursor), shown ? TRUE : FALSE};
    SetConsoleCursorInfo(screen, &info);
    if (shown)
      SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(origin.X + cursor.column),
                                             static_cast<SHORT>(origin.Y + cursor.row)});
  }
  last_ = page;
}

}  // namespace platform::windows
