// SPDX-License-Identifier: MIT
#pragma once
// Turns the emulated screen into the bytes that show it on an ANSI terminal.
// A pure function of the last frame sent and the new one: no I/O.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen_page.h"

namespace platform::terminal {

enum class ColourDepth {
  kMonochrome,  // no colour: bold, reverse, underline and blink only
  kColour8,     // SGR 30-37/40-47; bright foreground shown as bold
  kColour16,    // SGR 30-37, 90-97 and 40-47
  kTrueColour,  // the classic VGA palette through 24-bit colour
};

struct RenderOptions {
  ColourDepth depth = ColourDepth::kColour16;
  // Glyphs as UTF-8, as the code page 437 bytes themselves (the control codes 1-31 and 127,
  // which such a terminal would act on, as ASCII stand-ins), or as ASCII stand-ins.
  Charset charset = Charset::kUtf8;
  // Only the cursor motions of ANSI-BBS terminals (CUP, CUU, CUD, CUF, CUB, CR, BS, LF): no CHA.
  bool ansiBbs = false;
  bool cursorShapes = true;    // DECSCUSR blinking underline/block
  bool consoleCursor = false;  // the Linux console's own cursor sizes (CSI ? n c)
  bool insertBar = false;      // with cursorShapes: the insert cursor as a bar, not a block
  // The terminal's cursor hidden over the screen, and the cell under the PC's cursor shown
  // underlined (overtype) or in reverse (insert), for a terminal whose own cursor cannot be
  // set up to show on the fields.
  bool markCursorCell = false;
  int originRow = 0;     // where the 80x25 screen's top-left cell lies in the terminal
  int originColumn = 0;  // (0-based), for centring in a larger terminal
  // The screen's rows from the top that the terminal shows: all 25, or 24 in an 80x24
  // terminal, which leaves out the bottom row (no screen of the program draws on it).
  int rowsShown = VideoMemory::kRows;
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});

  void setOptions(const RenderOptions& options);  // also forgets the last frame
  const RenderOptions& options() const { return options_; }

  // The bytes that bring the terminal from the last frame sent to `screen` (everything on the
  // first call and after invalidate()), cursor position, shape and visibility included.
  std::string render(const ScreenPage& screen);

  // The next render repaints every cell (after a resize, SIGCONT, renderTooSmall or anything
  // that may have disturbed the terminal) and sends the cursor's state again.
  void invalidate();

 private:
  // How the terminal shows one cell's attributes. Colours are PC colour numbers (0-15), or -1
  // for the terminal's default.
  struct Style {
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Style&, const Style&) = default;
  };
  // What the terminal shows in one cell: the byte whose glyph is drawn, in a style.
  struct ShownCell {
    std::uint8_t character = ' ';
    Style style;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };
  enum class CursorShape { kUnderline, kBlock };
  static constexpr int kCells = ScreenPage::kRows * ScreenPage::kColumns;
  using Page = std::array<std::uint8_t, ScreenPage::kPageBytes>;

  ShownCell shownCell(std::uint8_t character, std::uint8_t attribute) const;
  ShownCell shownCell(const std::uint8_t* page, int row, int column) const;
  std::string styleParameters(const Style& style) const;  // from the default style
  void appendStyle(std::string& out, const Style& style);
  void appendCell(std::string& out, const ShownCell& cell, int row, int column);
  // The shortest bytes that take the terminal cursor from where it is to the screen cell.
  std::string motion(int row, int column) const;
  void moveTo(std::string& out, int row, int column);
  bool cursorShown(const Cursor& cursor) const;          // visible, and on a row the terminal shows
  bool terminalCursorShown(const Cursor& cursor) const;  // ... and not a marked cell instead
  void appendCursor(std::string& out, const Cursor& cursor);
  struct Mark {
    int row = 0;
    int column = 0;
    CursorShape shape = CursorShape::kUnderline;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  std::optional<Mark> markFor(const Cursor& cursor) const;
  void appendMark(std::string& out, const std::uint8_t* page, const std::optional<Mark>& was,
                  bool cellChanged);
  void paintAll(std::string& out, const std::uint8_t* page);
  void paintChanges(std::string& out, const std::uint8_t* page);

  RenderOptions options_;
  std::array<std::string, 256> glyphs_;
  // The page the terminal shows, as screen memory held it; meaningless unless known_.
  Page last_{};
  bool known_ = false;
  std::optional<Style> style_;
  int row_ = -1;  // the terminal cursor in screen cells; -1 when unknown
  int column_ = -1;
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> cursorShape_;
  std::optional<Mark> mark_;  // the cell the terminal shows marked
};

// Where the 80x25 screen goes in a terminal of the given size: centred when larger, its top
// 24 rows in an 80x24 one. nullopt when the terminal is smaller than 80x24.
std::optional<RenderOptions> placeScreen(RenderOptions options, int terminalRows,
                                         int terminalColumns);

// The request to enlarge a window of the given size, in as many lines as it takes to fit
// (none when the window has no room at all), each to be centred.
std::vector<std::string> tooSmallRequest(int terminalRows, int terminalColumns);

// The bytes that clear a too-small terminal and ask for a larger window, cursor hidden.
// Invalidate the renderer after sending them.
std::string renderTooSmall(int terminalRows, int terminalColumns, bool utf8);

// The bytes that leave the terminal's attributes and cursor as a shell expects them: SGR reset,
// the Linux console's default cursor size (when its sizes are in use) and the cursor shown.
// The cursor's shape elsewhere is put back by the terminal's modes, as it was found.
std::string resetSequence(const RenderOptions& options);

}  // namespace platform::terminal
