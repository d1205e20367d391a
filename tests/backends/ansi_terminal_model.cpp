// SPDX-License-Identifier: MIT
#include "ansi_terminal_model.h"

#include <algorithm>
#include <charconv>

namespace testing_support {
namespace {

std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    int value = -1;  // an empty parameter
    if (end > start) std::from_chars(parameters.data() + start, parameters.data() + end, value);
    out.push_back(value);
    start = end + 1;
  }
  return out;
}

int orDefault(int value, int fallback) {
  return value < 0 ? fallback : value;
}

}  // namespace

AnsiTerminalModel::AnsiTerminalModel(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

const TerminalCell& AnsiTerminalModel::cell(int row, int column) const {
  return cells_.at(static_cast<std::size_t>(row * columns_ + column));
}

std::string AnsiTerminalModel::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c < columns_; ++c) out += cell(row, c).glyph;
  return out;
}

void AnsiTerminalModel::fault(std::string what) {
  faults.push_back(std::move(what));
}

void AnsiTerminalModel::feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        fault("ESC not followed by [");
        return;
      }
      std::size_t j = i + 2;
      const std::size_t parametersStart = j;
      while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
      const std::size_t intermediatesStart = j;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
      if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) {
        fault("unterminated control sequence");
        return;
      }
      control(bytes.substr(parametersStart, intermediatesStart - parametersStart),
              bytes.substr(intermediatesStart, j - intermediatesStart), bytes[j]);
      i = j + 1;
    } else if (byte == '\r' || byte == '\b' || byte == '\n') {
      motion(static_cast<char>(byte));
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      fault("control character " + std::to_string(byte) + " in text");
      ++i;
    } else {
      std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      if (byte >= 0x80 && byte < 0xC0) {
        fault("stray UTF-8 continuation byte");
        length = 1;
      }
      put(std::string(bytes.substr(i, length)));
      i += length;
    }
  }
}

void AnsiTerminalModel::put(std::string glyph) {
  if (cursorRow < 0 || cursorRow >= rows_ || cursorColumn < 0 || cursorColumn >= columns_) {
    fault("text outside the terminal");
    return;
  }
  if (atRightEdge_) fault("text lost beyond the right edge");
  cells_[static_cast<std::size_t>(cursorRow * columns_ + cursorColumn)] = {std::move(glyph), sgr};
  if (cursorColumn + 1 < columns_)
    ++cursorColumn;
  else
    atRightEdge_ = true;
}

// Carriage return, backspace and line feed, as a terminal without output processing or
// new-line mode takes them.
void AnsiTerminalModel::motion(char control) {
  if (control == '\r') {
    cursorColumn = 0;
    atRightEdge_ = false;
  } else if (control == '\b') {
    if (atRightEdge_) fault("backspace from beyond the right edge, where terminals differ");
    if (cursorColumn == 0) fault("backspace at the left edge");
    cursorColumn = std::max(cursorColumn - 1, 0);
  } else {
    if (atRightEdge_) fault("line feed from beyond the right edge, where terminals differ");
    if (cursorRow + 1 >= rows_) fault("line feed on the last row scrolls");
    ++cursorRow;
  }
}

void AnsiTerminalModel::control(std::string_view parameters, std::string_view intermediates,
                                char final) {
  const std::string name = std::string(parameters) + std::string(intermediates) + final;
  if (final == 'm' && intermediates.empty()) {
    selectGraphicRendition(parameters);
  } else if (final == 'H' && intermediates.empty()) {
    const std::vector<int> n = numbers(parameters);
    const int row = orDefault(n[0], 1);
    const int column = n.size() > 1 ? orDefault(n[1], 1) : 1;
    if (row < 1 || row > rows_ || column < 1 || column > columns_) fault("CUP outside: " + name);
    cursorRow = row - 1;
    cursorColumn = column - 1;
    atRightEdge_ = false;
  } else if (final == 'C' && intermediates.empty()) {
    const int n = orDefault(numbers(parameters)[0], 1);
    if (cursorColumn + n >= columns_) fault("CUF past the edge");
    cursorColumn += n;
    atRightEdge_ = false;
  } else if (final == 'D' && intermediates.empty()) {
    const int n = orDefault(numbers(parameters)[0], 1);
    if (atRightEdge_) fault("CUB from beyond the right edge, where terminals differ");
    if (cursorColumn - n < 0) fault("CUB past the edge");
    cursorColumn -= n;
  } else if ((final == 'A' || final == 'B') && intermediates.empty()) {
    const int n = orDefault(numbers(parameters)[0], 1);
    cursorRow += final == 'A' ? -n : n;
    if (cursorRow < 0 || cursorRow >= rows_) fault("CUU or CUD past the edge: " + name);
    if (atRightEdge_) fault("vertical move from beyond the right edge, where terminals differ");
  } else if (final == 'G' && intermediates.empty()) {
    const int column = orDefault(numbers(parameters)[0], 1);
    if (column < 1 || column > columns_) fault("CHA outside: " + name);
    cursorColumn = column - 1;
    atRightEdge_ = false;
  } else if (name == "2J") {
    if (sgr != Sgr{}) fault("screen erased in colour");
    for (TerminalCell& cell : cells_) cell = TerminalCell{};
  } else if (name == "?25h" || name == "?25l") {
    cursorVisible = final == 'h';
  } else if (final == 'q' && intermediates == " ") {
    cursorShape = orDefault(numbers(parameters)[0], 0);
  } else if (final == 'c' && parameters.starts_with('?') && intermediates.empty()) {
    consoleCursorSize = orDefault(numbers(parameters.substr(1))[0], 0);  // the Linux console's
  } else {
    fault("unexpected control sequence " + name);
  }
}

void AnsiTerminalModel::selectGraphicRendition(std::string_view parameters) {
  const std::vector<int> n = numbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p <= 0) {
      sgr = Sgr{};
    } else if (p == 1) {
      sgr.bold = true;
    } else if (p == 4) {
      sgr.underline = true;
    } else if (p == 5) {
      sgr.blink = true;
    } else if (p == 7) {
      sgr.reverse = true;
    } else if (p == 22) {
      sgr.bold = false;
    } else if (p == 24) {
      sgr.underline = false;
    } else if (p == 25) {
      sgr.blink = false;
    } else if (p == 27) {
      sgr.reverse = false;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) {
      sgr.foreground = std::to_string(p);
    } else if ((p >= 40 && p <= 47) || p == 49) {
      sgr.background = std::to_string(p);
    } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      std::string colour = std::to_string(p) + ";2";
      for (int k = 2; k <= 4; ++k) {
        if (n[i + k] < 0 || n[i + k] > 255) fault("colour component out of range");
        colour += ";" + std::to_string(n[i + k]);
      }
      (p == 38 ? sgr.foreground : sgr.background) = colour;
      i += 4;
    } else {
      fault("unexpected SGR parameter " + std::to_string(p));
    }
  }
}

}  // namespace testing_support
