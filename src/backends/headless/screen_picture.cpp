// SPDX-License-Identifier: MIT
#include "backends/headless/screen_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr int kW = kPictureCellWidth;
constexpr int kH = kPictureCellHeight;
constexpr int kDouble = 3;  // distance of each line of a double line from the cell's middle
constexpr int kStroke = 2;

// The VGA text palette in the PC's colour order (brown, not dark yellow).
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

const char* foreground(std::uint8_t attribute) {
  return kPalette[attribute & 0x0F];
}
// Bit 7 is blink, not a bright background.
const char* background(std::uint8_t attribute) {
  return kPalette[(attribute >> 4) & 0x07];
}

// The arms of a box-drawing character: 0 none, 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};

// Code page 437's box-drawing characters, B3h to DAh.
std::optional<Arms> boxArms(std::uint8_t code) {
  static constexpr std::array<Arms, 40> kArms = {{
      {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0},  // B3 │ ┤ ╡ ╢
      {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},  // B7 ╖ ╕ ╣ ║
      {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // BB ╗ ╝ ╜ ╛
      {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},  // BF ┐ └ ┴ ┬
      {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // C3 ├ ─ ┼ ╞
      {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // C7 ╟ ╚ ╔ ╩
      {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // CB ╦ ╠ ═ ╬
      {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},  // CF ╧ ╨ ╤ ╥
      {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // D3 ╙ ╘ ╒ ╓
      {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // D7 ╫ ╪ ┘ ┌
  }};
  if (code < 0xB3 || code > 0xDA) return std::nullopt;
  return kArms[code - 0xB3];
}

void append(std::string& out, const char* format, auto... values) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, values...);
  out += buffer;
}

// One straight stroke from (x1, y1) to (x2, y2), as a path piece.
void line(std::string& path, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  append(path, "M%d %d%c%d", x1, y1, x1 == x2 ? 'V' : 'H', x1 == x2 ? y2 : x2);
}

// The strokes of a box-drawing character in the cell at (x0, y0). Each line of a double arm
// stops where it meets a line going across, so corners and crossings join as the glyphs do.
void boxStrokes(std::string& path, const Arms& a, int x0, int y0) {
  const int x1 = x0 + kW, y1 = y0 + kH;
  const int cx = x0 + kW / 2, cy = y0 + kH / 2, d = kDouble;
  const bool horizontalDouble = a.left == 2 || a.right == 2;
  const bool verticalDouble = a.up == 2 || a.down == 2;

  // Horizontal lines.
  if (a.left || a.right) {
    if (!horizontalDouble) {
      if (verticalDouble && a.up && a.down) {
        if (a.left) line(path, x0, cy, cx - d, cy);
        if (a.right) line(path, cx + d, cy, x1, cy);
      } else {
        const int inset = verticalDouble ? d : 0;
        line(path, a.left ? x0 : cx - inset, cy, a.right ? x1 : cx + inset, cy);
      }
    } else if (!verticalDouble) {
      for (const int y : {cy - d, cy + d}) line(path, a.left ? x0 : cx, y, a.right ? x1 : cx, y);
    } else {
      // The upper line is broken by an arm going up, the lower one by an arm going down.
      for (const auto [y, blocked, other] :
           {std::array{cy - d, a.up, a.down}, std::array{cy + d, a.down, a.up}}) {
        if (blocked) {
          if (a.left) line(path, x0, y, cx - d, y);
          if (a.right) line(path, cx + d, y, x1, y);
        } else {
          const int reach = other ? d : 0;
          line(path, a.left ? x0 : cx - reach, y, a.right ? x1 : cx + reach, y);
        }
      }
    }
  }
  // Vertical lines, the same rules turned.
  if (a.up || a.down) {
    if (!verticalDouble) {
      if (horizontalDouble && a.left && a.right) {
        if (a.up) line(path, cx, y0, cx, cy - d);
        if (a.down) line(path, cx, cy + d, cx, y1);
      } else {
        const int inset = horizontalDouble ? d : 0;
        line(path, cx, a.up ? y0 : cy - inset, cx, a.down ? y1 : cy + inset);
      }
    } else if (!horizontalDouble) {
      for (const int x : {cx - d, cx + d}) line(path, x, a.up ? y0 : cy, x, a.down ? y1 : cy);
    } else {
      for (const auto [x, blocked, other] :
           {std::array{cx - d, a.left, a.right}, std::array{cx + d, a.right, a.left}}) {
        if (blocked) {
          if (a.up) line(path, x, y0, x, cy - d);
          if (a.down) line(path, x, cy + d, x, y1);
        } else {
          const int reach = other ? d : 0;
          line(path, x, a.up ? y0 : cy - reach, x, a.down ? y1 : cy + reach);
        }
      }
    }
  }
}

// The block characters as rectangles: where in the cell, and how much of the foreground.
struct Block {
  int left, top, width, height;  // in eighths of the cell
  const char* opacity;           // nullptr for solid
};

std::optional<Block> blockOf(std::uint8_t code) {
  switch (code) {
    case 0xB0:
      return Block{0, 0, 8, 8, "0.25"};  // ░
    case 0xB1:
      return Block{0, 0, 8, 8, "0.5"};  // ▒
    case 0xB2:
      return Block{0, 0, 8, 8, "0.75"};  // ▓
    case 0xDB:
      return Block{0, 0, 8, 8, nullptr};  // █
    case 0xDC:
      return Block{0, 4, 8, 4, nullptr};  // ▄
    case 0xDD:
      return Block{0, 0, 4, 8, nullptr};  // ▌
    case 0xDE:
      return Block{4, 0, 4, 8, nullptr};  // ▐
    case 0xDF:
      return Block{0, 0, 8, 4, nullptr};  // ▀
    case 0xFE:
      return Block{2, 2, 4, 4, nullptr};  // ■
    default:
      return std::nullopt;
  }
}

bool blank(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 0xFF;
}

void appendEscaped(std::string& out, std::uint8_t code) {
  switch (code) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += cp437::toUtf8(code);
  }
}

void appendEscapedText(std::string& out, std::string_view text) {
  for (const char c : text) appendEscaped(out, static_cast<std::uint8_t>(c));
}

}  // namespace

std::string screenPicture(const ScreenPage& screen, std::string_view title) {
  constexpr int kRows = ScreenPage::kRows, kColumns = ScreenPage::kColumns;
  std::string out;
  append(out,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
         "viewBox=\"0 0 %d %d\">\n",
         kColumns * kW, kRows * kH, kColumns * kW, kRows * kH);
  out += "<title>";
  appendEscapedText(out, title);
  out += "</title>\n";
  append(out, "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", kColumns * kW, kRows * kH,
         kPalette[0]);

  // Backgrounds, in runs of one colour along each row.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns;) {
      const char* colour = background(screen.attribute(r, c));
      int end = c + 1;
      while (end < kColumns && background(screen.attribute(r, end)) == colour) ++end;
      if (colour != kPalette[0])
        append(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", c * kW,
               r * kH, (end - c) * kW, kH, colour);
      c = end;
    }
  }

  // Lines and blocks, one path per colour along each row.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns;) {
      const std::uint8_t code = screen.character(r, c);
      const char* colour = foreground(screen.attribute(r, c));
      if (const auto block = blockOf(code)) {
        append(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"",
               c * kW + block->left * kW / 8, r * kH + block->top * kH / 8, block->width * kW / 8,
               block->height * kH / 8, colour);
        if (block->opacity) append(out, " fill-opacity=\"%s\"", block->opacity);
        out += "/>\n";
        ++c;
        continue;
      }
      if (!boxArms(code)) {
        ++c;
        continue;
      }
      std::string path;
      int end = c;
      for (; end < kColumns && foreground(screen.attribute(r, end)) == colour; ++end) {
        const auto arms = boxArms(screen.character(r, end));
        if (!arms) break;
        boxStrokes(path, *arms, end * kW, r * kH);
      }
      append(out, "<path stroke=\"%s\" stroke-width=\"%d\" fill=\"none\" d=\"", colour, kStroke);
      out += path;
      out += "\"/>\n";
      c = end;
    }
  }

  // The other glyphs: words of one colour, each character at its own cell.
  out +=
      "<g font-family=\"'DejaVu Sans Mono','Liberation Mono',Menlo,Consolas,monospace\" "
      "font-size=\"16\">\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns;) {
      const auto drawnAsText = [&](int column) {
        const std::uint8_t code = screen.character(r, column);
        return !blank(code) && !blockOf(code) && !boxArms(code);
      };
      if (!drawnAsText(c)) {
        ++c;
        continue;
      }
      const char* colour = foreground(screen.attribute(r, c));
      int end = c;
      std::string positions, text;
      for (; end < kColumns && drawnAsText(end) && foreground(screen.attribute(r, end)) == colour;
           ++end) {
        if (!positions.empty()) positions += ' ';
        positions += std::to_string(end * kW + 1);
        appendEscaped(text, screen.character(r, end));
      }
      out += "<text x=\"" + positions + "\"";
      append(out, " y=\"%d\" fill=\"%s\">", r * kH + 15, colour);
      out += text;
      out += "</text>\n";
      c = end;
    }
  }
  out += "</g>\n";

  // The cursor: an underline over scan lines 6-7 or a block over 0-7 of the cell's 8, in the
  // cell's foreground colour.
  const Cursor& cursor = screen.cursor;
  if (cursor.visible() && cursor.row >= 0 && cursor.row < kRows && cursor.column >= 0 &&
      cursor.column < kColumns) {
    const int start = std::min<int>(cursor.startLine & 0x1F, 7);
    const int end = std::min<int>(std::max<int>(cursor.endLine & 0x1F, start), 7);
    append(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
           cursor.column * kW, cursor.row * kH + start * kH / 8, kW, (end - start + 1) * kH / 8,
           foreground(screen.attribute(cursor.row, cursor.column)));
  }
  out += "</svg>\n";
  return out;
}

}  // namespace platform
