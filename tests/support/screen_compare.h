// SPDX-License-Identifier: MIT
#pragma once
// Comparing screens cell by cell, with a readable account of the differences.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/screen_page.h"

namespace testing_support {

// A screen to compare with: start from a fill and paint what the layout says.
class ScreenBuilder {
 public:
  explicit ScreenBuilder(std::uint8_t fillAttribute = 0x07, std::uint8_t fillCharacter = ' ');
  explicit ScreenBuilder(const platform::ScreenPage& start) : screen_(start) {}

  // Row and column from 1, as the layouts give them.
  ScreenBuilder& text(int row, int column, std::string_view text, std::uint8_t attribute);
  ScreenBuilder& cell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  ScreenBuilder& attribute(int row, int column, std::uint8_t attribute);
  // Every cell of the inclusive rectangle (from 1) becomes `character` in `attribute`.
  ScreenBuilder& fill(int top, int left, int bottom, int right, std::uint8_t character,
                      std::uint8_t attribute);
  // A frame of the window stack's styles (CP437 corner, edge characters) on the rectangle.
  ScreenBuilder& frame(int top, int left, int bottom, int right, int style, std::uint8_t attribute);

  const platform::ScreenPage& screen() const { return screen_; }
  operator const platform::ScreenPage&() const { return screen_; }

 private:
  platform::ScreenPage screen_;
};

// Success when every cell (character and attribute) matches; otherwise the first differing
// cells and both screens as text.
::testing::AssertionResult SameCells(const platform::ScreenPage& actual,
                                     const platform::ScreenPage& expected);

}  // namespace testing_support

#define EXPECT_SCREEN_EQ(actual, expected) \
  EXPECT_TRUE(::testing_support::SameCells((actual), (expected)))
