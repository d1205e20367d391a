// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace platform::terminal {
namespace {

constexpr int kRows = VideoMemory::kRows;
constexpr int kColumns = VideoMemory::kColumns;
constexpr std::string_view kCsi = "\x1b[";

// The PC numbers its colours blue-green-red, the terminal red-green-blue.
constexpr int ansiColour(int pcColour) {
  constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[pcColour & 7];
}

// The classic VGA text palette (brown, not dark yellow), 0xRRGGBB.
constexpr std::uint32_t kVgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void appendParameter(std::string& out, std::string_view parameter) {
  if (!out.empty()) out += ';';
  out += parameter;
}

std::string rgbParameters(int selector, std::uint32_t rgb) {
  return std::to_string(selector) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ';' +
         std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
}

std::string cursorPosition(int terminalRow, int terminalColumn) {  // 0-based
  std::string out(kCsi);
  appendNumber(out, terminalRow + 1);
  out += ';';
  appendNumber(out, terminalColumn + 1);
  out += 'H';
  return out;
}

// A relative move of `cells` (at least 1) by the control sequence ending in `final`.
std::string cursorStep(int cells, char final) {
  std::string out(kCsi);
  if (cells > 1) appendNumber(out, cells);
  out += final;
  return out;
}

void takeIfShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// The shortest way along one terminal row from column `from` to column `to` (0-based):
// CHA (where the terminal has it), CUF, CUB, backspaces, or a carriage return to the first
// column.
std::string horizontalMotion(int from, int to, bool absolute) {
  if (from == to) return {};
  const std::string step = to > from ? cursorStep(to - from, 'C') : cursorStep(from - to, 'D');
  std::string best = step;
  if (absolute) {
    best = kCsi;
    if (to > 0) appendNumber(best, to + 1);
    best += 'G';
    takeIfShorter(best, step);
  }
  if (to < from) takeIfShorter(best, std::string(static_cast<std::size_t>(from - to), '\b'));
  if (to == 0) takeIfShorter(best, "\r");
  return best;
}

// The shortest way from terminal row `from` to row `to` keeping the column: line feeds
// (output post-processing is off, so a line feed only moves down), CUD or CUU.
std::string verticalMotion(int from, int to) {
  if (from == to) return {};
  if (to < from) return cursorStep(from - to, 'A');
  std::string best = cursorStep(to - from, 'B');
  takeIfShorter(best, std::string(static_cast<std::size_t>(to - from), '\n'));
  return best;
}

}  // namespace

Renderer::Renderer(RenderOptions options) {
  setOptions(options);
}

void Renderer::setOptions(const RenderOptions& options) {
  options_ = options;
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const bool control = code < 0x20 || code == 0x7F;
    switch (options_.charset) {
      case Charset::kUtf8:
        glyphs_[code] = cp437::toUtf8(byte);
        break;
      case Charset::kCp437:
        glyphs_[code] = std::string(1, control ? cp437::toAscii(byte) : static_cast<char>(byte));
        break;
      case Charset::kAscii:
        glyphs_[code] = std::string(1, cp437::toAscii(byte));
        break;
    }
  }
  invalidate();
}

void Renderer::invalidate() {
  known_ = false;
  style_.reset();
  row_ = column_ = -1;
  cursorVisible_.reset();
  cursorShape_.reset();
  mark_.reset();
}

Renderer::ShownCell Renderer::shownCell(std::uint8_t character, std::uint8_t attribute) const {
  ShownCell cell;
  cell.character = (character == 0 || character == 255) ? ' ' : character;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  cell.style.blink = (attribute & 0x80) != 0;
  switch (options_.depth) {
    case ColourDepth::kMonochrome:
      // The monochrome adapter's reading of the byte, with one change: black on black is
      // nothing at all, black on white is reverse, bit 3 is brightness, and text on a coloured
      // background (the input fields, light on blue, and the title bars) is in reverse, so that
      // the fields can be found. The adapter's underline for blue on black is left out: the
      // boxes' frames and padding are drawn in that colour, and would all be underlined.
      if ((foreground & 7) == 0 && background == 0) {
        cell.character = ' ';
        cell.style = Style{};
      } else if ((foreground & 7) == 0) {
        cell.style.reverse = background == 7;
      } else {
        cell.style.reverse = background != 0;
        cell.style.bold = foreground >= 8;
      }
      break;
    case ColourDepth::kColour8:
      cell.style.foreground = static_cast<std::int8_t>(foreground & 7);
      cell.style.bold = foreground >= 8;
      cell.style.background = static_cast<std::int8_t>(background);
      break;
    case ColourDepth::kColour16:
    case ColourDepth::kTrueColour:
      cell.style.foreground = static_cast<std::int8_t>(foreground);
      cell.style.background = static_cast<std::int8_t>(background);
      break;
  }
  return cell;
}

Renderer::ShownCell Renderer::shownCell(const std::uint8_t* page, int row, int column) const {
  const std::size_t at =
      static_cast<std::size_t>(row) * ScreenPage::kRowBytes + static_cast<std::size_t>(column) * 2;
  return shownCell(page[at], page[at + 1]);
}

std::string Renderer::styleParameters(const Style& style) const {
  std::string out;
  if (style.bold) appendParameter(out, "1");
  if (style.underline) appendParameter(out, "4");
  if (style.blink) appendParameter(out, "5");
  if (style.reverse) appendParameter(out, "7");
  if (style.foreground >= 0) {
    const int colour = style.foreground;
    if (options_.depth == ColourDepth::kTrueColour)
      appendParameter(out, rgbParameters(38, kVgaPalette[colour]));
    else
      appendParameter(out, std::to_string((colour >= 8 ? 90 : 30) + ansiColour(colour)));
  }
  if (style.background >= 0) {
    const int colour = style.background;
    if (options_.depth == ColourDepth::kTrueColour)
      appendParameter(out, rgbParameters(48, kVgaPalette[colour]));
    else
      appendParameter(out, std::to_string(40 + ansiColour(colour)));
  }
  return out;
}

// Sends only what differs from the terminal's current attributes, or a reset and the whole
// style when that is shorter (or the terminal's state is unknown).
void Renderer::appendStyle(std::string& out, const Style& style) {
  if (style_ && *style_ == style) return;
  std::string fromReset = styleParameters(style);
  fromReset = fromReset.empty() ? "0" : "0;" + fromReset;
  std::string parameters = fromReset;
  if (style_) {
    const Style& now = *style_;
    std::string changes;
    if (now.bold != style.bold) appendParameter(changes, style.bold ? "1" : "22");
    if (now.underline != style.underline) appendParameter(changes, style.underline ? "4" : "24");
    if (now.blink != style.blink) appendParameter(changes, style.blink ? "5" : "25");
    if (now.reverse != style.reverse) appendParameter(changes, style.reverse ? "7" : "27");
    if (now.foreground != style.foreground) {
      if (style.foreground < 0) {
        appendParameter(changes, "39");
      } else {
        Style only;
        only.foreground = style.foreground;
        appendParameter(changes, styleParameters(only));
      }
    }
    if (now.background != style.background) {
      if (style.background < 0) {
        appendParameter(changes, "49");
      } else {
        Style only;
        only.background = style.background;
        appendParameter(changes, styleParameters(only));
      }
    }
    if (changes.size() <= fromReset.size()) parameters = changes;
  }
  out += kCsi;
  out += parameters;
  out += 'm';
  style_ = style;
}

std::string Renderer::motion(int row, int column) const {
  const int toRow = options_.originRow + row;
  const int toColumn = options_.originColumn + column;
  std::string best = cursorPosition(toRow, toColumn);
  if (row_ < 0 || column_ < 0) return best;
  const int fromRow = options_.originRow + row_;
  const int fromColumn = options_.originColumn + column_;
  std::string relative = verticalMotion(fromRow, toRow);
  if (relative.size() >= best.size()) return best;
  relative += horizontalMotion(fromColumn, toColumn, !options_.ansiBbs);
  takeIfShorter(best, std::move(relative));
  return best;
}

void Renderer::moveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  out += motion(row, column);
  row_ = row;
  column_ = column;
}

void Renderer::appendCell(std::string& out, const ShownCell& cell, int row, int column) {
  moveTo(out, row, column);
  appendStyle(out, cell.style);
  out += glyphs_[cell.character];
  // At the screen's right edge the terminal cursor stays put or moves on, depending on what
  // lies beyond; treat it as unknown.
  if (column + 1 < kColumns) {
    column_ = column + 1;
  } else {
    row_ = column_ = -1;
  }
}

void Renderer::paintAll(std::string& out, const std::uint8_t* page) {
  // Clear in the terminal's default colours so that whatever lies outside the screen is blank;
  // the screen's own cells are then all written, never erased in colour.
  out += kCsi;
  out += "0m";
  out += kCsi;
  out += "2J";
  style_ = Style{};
  row_ = column_ = -1;
  for (int row = 0; row < options_.rowsShown; ++row)
    for (int column = 0; column < kColumns; ++column)
      appendCell(out, shownCell(page, row, column), row, column);
}

// Only rows whose bytes differ from what the terminal has are looked at, and only the cells
// of those that differ are converted; a cell whose bytes changed but which shows the same
// (a blank for a character 0, say) is not sent.
void Renderer::paintChanges(std::string& out, const std::uint8_t* page) {
  if (std::memcmp(page, last_.data(), last_.size()) == 0) return;
  for (int row = 0; row < options_.rowsShown; ++row) {
    const std::uint8_t* now = page + static_cast<std::size_t>(row) * ScreenPage::kRowBytes;
    std::uint8_t* was = last_.data() + static_cast<std::size_t>(row) * ScreenPage::kRowBytes;
    if (std::memcmp(now, was, ScreenPage::kRowBytes) == 0) continue;
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(column) * 2;
      if (now[at] == was[at] && now[at + 1] == was[at + 1]) continue;
      const ShownCell cell = shownCell(now[at], now[at + 1]);
      if (cell == shownCell(was[at], was[at + 1])) continue;
      if (row == row_ && column_ >= 0 && column_ < column) {
        // A short stretch of unchanged cells in the current attributes may cost less to
        // rewrite than to step over.
        const std::size_t step = motion(row, column).size();
        std::size_t rewrite = 0;
        for (int gap = column_; gap < column && rewrite < step; ++gap) {
          const ShownCell between = shownCell(now, 0, gap);
          const bool marked = mark_ && mark_->row == row && mark_->column == gap;
          if (!style_ || between.style != *style_ || marked) {
            rewrite = step;
            break;
          }
          rewrite += glyphs_[between.character].size();
        }
        if (rewrite < step) {
          for (int gap = column_; gap < column; ++gap)
            out += glyphs_[shownCell(now, 0, gap).character];
          column_ = column;
        }
      }
      appendCell(out, cell, row, column);
    }
    std::memcpy(was, now, ScreenPage::kRowBytes);
  }
}

bool Renderer::cursorShown(const Cursor& cursor) const {
  return cursor.visible() && std::clamp(cursor.row, 0, kRows - 1) < options_.rowsShown;
}

bool Renderer::terminalCursorShown(const Cursor& cursor) const {
  return cursorShown(cursor) && !options_.markCursorCell;
}

namespace {

// Start lines 0-4 make a block (insert), later ones an underline (overtype, the PC's 6-7).
bool blockCursor(const Cursor& cursor) {
  return (cursor.startLine & 0x1F) <= 4;
}

}  // namespace

void Renderer::appendCursor(std::string& out, const Cursor& cursor) {
  const int row = std::clamp(cursor.row, 0, kRows - 1);
  if (row < options_.rowsShown) moveTo(out, row, std::clamp(cursor.column, 0, kColumns - 1));
  if (!terminalCursorShown(cursor)) return;  // hidden before the cells were drawn
  if (options_.cursorShapes || options_.consoleCursor) {
    // A PC cursor blinks: DECSCUSR 1, 3 and 5 are the blinking shapes. The Linux console has
    // sizes of its own, 6 a full cell and 2 an underline, and blinks them itself.
    const CursorShape shape = blockCursor(cursor) ? CursorShape::kBlock : CursorShape::kUnderline;
    if (cursorShape_ != shape) {
      const bool block = shape == CursorShape::kBlock;
      out += kCsi;
      if (options_.consoleCursor)
        out += block ? "?6c" : "?2c";
      else if (block)
        out += options_.insertBar ? "5 q" : "1 q";
      else
        out += "3 q";
      cursorShape_ = shape;
    }
  }
  if (cursorVisible_ != true) {
    out += kCsi;
    out += "?25h";
    cursorVisible_ = true;
  }
}

std::optional<Renderer::Mark> Renderer::markFor(const Cursor& cursor) const {
  if (!options_.markCursorCell || !cursorShown(cursor)) return std::nullopt;
  return Mark{.row = std::clamp(cursor.row, 0, kRows - 1),
              .column = std::clamp(cursor.column, 0, kColumns - 1),
              .shape = blockCursor(cursor) ? CursorShape::kBlock : CursorShape::kUnderline};
}

// The marked cell is its ordinary look with underline (overtype) or reverse (insert) turned
// the other way, so that it stands out on any field, reversed or underlined ones included.
void Renderer::appendMark(std::string& out, const std::uint8_t* page,
                          const std::optional<Mark>& was, bool cellChanged) {
  const std::optional<Mark>& mark = mark_;
  if (was && was != mark)
    appendCell(out, shownCell(page, was->row, was->column), was->row, was->column);
  if (mark && (was != mark || cellChanged)) {
    ShownCell cell = shownCell(page, mark->row, mark->column);
    if (mark->shape == CursorShape::kBlock)
      cell.style.reverse = !cell.style.reverse;
    else
      cell.style.underline = !cell.style.underline;
    appendCell(out, cell, mark->row, mark->column);
  }
}

std::string Renderer::render(const ScreenPage& screen) {
  std::string out;
  // A cursor that is to vanish goes before drawing, so it is not seen running over the cells.
  if (!terminalCursorShown(screen.cursor) && cursorVisible_ != false) {
    out += kCsi;
    out += "?25l";
    cursorVisible_ = false;
  }
  const std::optional<Mark> wasMarked = known_ ? mark_ : std::nullopt;
  const std::optional<Mark> mark = markFor(screen.cursor);
  bool markedCellChanged = !known_;
  if (known_) {
    if (mark) {
      const std::size_t at = static_cast<std::size_t>(mark->row) * ScreenPage::kRowBytes +
                             static_cast<std::size_t>(mark->column) * 2;
      markedCellChanged = std::memcmp(screen.bytes() + at, last_.data() + at, 2) != 0;
    }
    paintChanges(out, screen.bytes());
  } else {
    out.reserve(std::size_t{kCells} * 4);
    paintAll(out, screen.bytes());
    std::memcpy(last_.data(), screen.bytes(), last_.size());
    known_ = true;
  }
  mark_ = mark;
  appendMark(out, screen.bytes(), wasMarked, markedCellChanged);
  appendCursor(out, screen.cursor);
  return out;
}

std::optional<RenderOptions> placeScreen(RenderOptions options, int rows, int columns) {
  if (rows < kRows - 1 || columns < kColumns) return std::nullopt;
  options.rowsShown = std::min(rows, kRows);
  options.originRow = (rows - options.rowsShown) / 2;
  options.originColumn = (columns - kColumns) / 2;
  return options;
}

namespace {

// `text` broken at blanks into lines of at most `width`; nullopt when a word is longer.
std::optional<std::vector<std::string>> wrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.size() > static_cast<std::size_t>(width)) return std::nullopt;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= static_cast<std::size_t>(width)) {
      line += ' ';
      line += word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> tooSmallRequest(int rows, int columns) {
  if (rows <= 0 || columns <= 0) return {};
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  // From the fullest request to the shortest; the first that fits is shown.
  const std::string requests[] = {
      "Please enlarge the window to 80x24 (it is now " + size + ")",
      "Please enlarge the window to 80x24",
      "Enlarge to 80x24 (now " + size + ")",
      "Enlarge to 80x24",
      "80x24",
  };
  for (const std::string& request : requests) {
    if (auto wrapped = wrapWords(request, columns);
        wrapped && wrapped->size() <= std::size_t(rows)) {
      return std::move(*wrapped);
    }
  }
  return {std::string("80x24").substr(0, static_cast<std::size_t>(columns))};
}

std::string renderTooSmall(int rows, int columns, bool /*utf8: the request is plain ASCII*/) {
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  const std::vector<std::string> lines = tooSmallRequest(rows, columns);
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = (columns - static_cast<int>(lines[i].size())) / 2;
    out += cursorPosition(top + static_cast<int>(i), left);
    out += lines[i];
  }
  return out;
}

std::string resetSequence(const RenderOptions& options) {
  std::string out = "\x1b[0m";
  if (options.consoleCursor) out += "\x1b[?0c";
  out += "\x1b[?25h";
  return out;
}

}  // namespace platform::terminal
