// SPDX-License-Identifier: MIT
#include "support/screen_compare.h"

#include <cstdio>

#include "backends/headless/screen_text.h"

namespace testing_support {
namespace {

// Corner and edge characters of frame styles 1-8: top-left, top-right, bottom-left,
// bottom-right, vertical, horizontal.
// clang-format off
constexpr std::uint8_t kFrames[9][6] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
    {0xD1, 0xD1, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xCB, 0xCB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xC2, 0xC2, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xD2, 0xD2, 0xD3, 0xBD, 0xBA, 0xC4},
};
// clang-format on

}  // namespace

ScreenBuilder::ScreenBuilder(std::uint8_t fillAttribute, std::uint8_t fillCharacter) {
  fill(1, 1, 25, 80, fillCharacter, fillAttribute);
}

ScreenBuilder& ScreenBuilder::text(int row, int column, std::string_view text,
                                   std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen_.setCell(row - 1, column - 1 + static_cast<int>(i), static_cast<std::uint8_t>(text[i]),
                    attribute);
  return *this;
}

ScreenBuilder& ScreenBuilder::cell(int row, int column, std::uint8_t character,
                                   std::uint8_t attribute) {
  screen_.setCell(row - 1, column - 1, character, attribute);
  return *this;
}

ScreenBuilder& ScreenBuilder::attribute(int row, int column, std::uint8_t attribute) {
  screen_.setCell(row - 1, column - 1, screen_.character(row - 1, column - 1), attribute);
  return *this;
}

ScreenBuilder& ScreenBuilder::fill(int top, int left, int bottom, int right, std::uint8_t character,
                                   std::uint8_t attribute) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) screen_.setCell(r - 1, c - 1, character, attribute);
  return *this;
}

ScreenBuilder& ScreenBuilder::frame(int top, int left, int bottom, int right, int style,
                                    std::uint8_t attribute) {
  const std::uint8_t* f = kFrames[style];
  for (int c = left + 1; c < right; ++c) {
    cell(top, c, f[5], attribute);
    cell(bottom, c, f[5], attribute);
  }
  for (int r = top + 1; r < bottom; ++r) {
    cell(r, left, f[4], attribute);
    cell(r, right, f[4], attribute);
  }
  cell(top, left, f[0], attribute);
  cell(top, right, f[1], attribute);
  cell(bottom, left, f[2], attribute);
  cell(bottom, right, f[3], attribute);
  return *this;
}

::testing::AssertionResult SameCells(const platform::ScreenPage& actual,
                                     const platform::ScreenPage& expected) {
  std::string differences;
  int count = 0;
  for (int r = 0; r < platform::ScreenPage::kRows; ++r) {
    for (int c = 0; c < platform::ScreenPage::kColumns; ++c) {
      const auto ac = actual.character(r, c), aa = actual.attribute(r, c);
      const auto ec = expected.character(r, c), ea = expected.attribute(r, c);
      if (ac == ec && aa == ea) continue;
      if (++count <= 20) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "  row %d column %d: got char %02X attr %02X, want char %02X attr %02X\n",
                      r + 1, c + 1, ac, aa, ec, ea);
        differences += line;
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " cells differ:\n"
         << differences << "actual " << platform::describeScreen(actual) << "expected "
         << platform::describeScreen(expected);
}

}  // namespace testing_support
