// SPDX-License-Identifier: MIT
#pragma once
// A small model of an ANSI terminal with autowrap off, for checking what the renderer's bytes
// do to a screen. It understands exactly the sequences the renderer may send (CUP, CUF, ED 2,
// SGR, DECTCEM, DECSCUSR, the Linux console's cursor size) and records anything else, and any
// text that would be lost or land outside the terminal, as a fault.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct Sgr {
  std::string foreground = "39";  // the SGR parameters that chose it: "31", "97", "38;2;r;g;b"
  std::string background = "49";
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const Sgr&, const Sgr&) = default;
};

struct TerminalCell {
  std::string glyph = " ";  // the UTF-8 bytes of one character
  Sgr sgr;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

class AnsiTerminalModel {
 public:
  AnsiTerminalModel(int rows, int columns);

  void feed(std::string_view bytes);

  const TerminalCell& cell(int row, int column) const;  // 0-based
  // The glyphs of a row from `column`, `length` cells long.
  std::string text(int row, int column, int length) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  int cursorRow = 0;  // 0-based
  int cursorColumn = 0;
  bool cursorVisible = true;
  int cursorShape = 0;        // the last DECSCUSR parameter
  int consoleCursorSize = 0;  // the last Linux console cursor size (CSI ? n c)
  Sgr sgr;
  std::vector<std::string> faults;

 private:
  void fault(std::string what);
  void motion(char control);
  void control(std::string_view parameters, std::string_view intermediates, char final);
  void selectGraphicRendition(std::string_view parameters);
  void put(std::string glyph);

  int rows_;
  int columns_;
  bool atRightEdge_ = false;  // the last cell of the row was written; more text is lost
  std::vector<TerminalCell> cells_;
};

}  // namespace testing_support
