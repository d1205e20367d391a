// SPDX-License-Identifier: MIT
// The SVG picture of a screen: PC colours by the attribute byte, lines for the frame
// characters, escaped text, and the cursor.

#include "backends/headless/screen_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ScreenPicture, ColoursComeFromTheAttributeInThePcOrderWithBlinkNotBright) {
  ScreenPage screen;                // light grey on black
  screen.cursor.startLine = 0x20;   // hidden
  screen.setCell(0, 0, 'A', 0x1E);  // yellow on blue
  screen.setCell(0, 1, 'B', 0xC4);  // blinking red on red: bit 7 is blink, the background red
  screen.setCell(1, 0, 'C', 0x4F);  // bright white on red

  const std::string svg = screenPicture(screen, "test");
  EXPECT_TRUE(contains(svg, R"(<rect x="0" y="0" width="10" height="20" fill="#0000aa"/>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<rect x="10" y="0" width="10" height="20" fill="#aa0000"/>)"))
      << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="1" y="15" fill="#ffff55">A</text>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="11" y="15" fill="#aa0000">B</text>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="1" y="35" fill="#ffffff">C</text>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<rect x="0" y="20" width="10" height="20" fill="#aa0000"/>)"))
      << svg;
}

TEST(ScreenPicture, FrameCharactersAreLinesAndTextIsEscapedWordByWord) {
  ScreenPage screen;
  screen.cursor.startLine = 0x20;
  const std::string row = "<a & b>";
  for (std::size_t i = 0; i < row.size(); ++i)
    screen.setCell(2, static_cast<int>(i), static_cast<std::uint8_t>(row[i]), 0x07);
  screen.setCell(3, 0, 0xC9, 0x0E);  // a double top-left corner, then a double line
  screen.setCell(3, 1, 0xCD, 0x0E);

  const std::string svg = screenPicture(screen, "a <title>");
  EXPECT_TRUE(contains(svg, "<title>a &lt;title&gt;</title>")) << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="1 11" y="55" fill="#aaaaaa">&lt;a</text>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="31" y="55" fill="#aaaaaa">&amp;</text>)")) << svg;
  EXPECT_TRUE(contains(svg, R"(<text x="51 61" y="55" fill="#aaaaaa">b&gt;</text>)")) << svg;
  // The corner's outer line turns at the left line of its vertical; the inner one inside it.
  EXPECT_TRUE(contains(svg, R"(<path stroke="#ffff55" stroke-width="2" fill="none" )"
                            R"(d="M2 67H10M8 73H10M2 67V80M8 73V80M10 67H20M10 73H20"/>)"))
      << svg;
  EXPECT_FALSE(contains(svg, "\xE2\x95\x94")) << "the corner was drawn as a glyph";
}

TEST(ScreenPicture, TheCursorIsDrawnInItsCellsForegroundOnlyWhenVisible) {
  ScreenPage screen;
  screen.setCell(4, 7, ' ', 0x1F);
  screen.cursor.row = 4;
  screen.cursor.column = 7;
  screen.cursor.startLine = 6;  // underline
  screen.cursor.endLine = 7;
  EXPECT_TRUE(contains(screenPicture(screen, "t"),
                       R"(<rect x="70" y="95" width="10" height="5" fill="#ffffff"/>)"));
  screen.cursor.startLine = 0;  // block
  EXPECT_TRUE(contains(screenPicture(screen, "t"),
                       R"(<rect x="70" y="80" width="10" height="20" fill="#ffffff"/>)"));
  screen.cursor.startLine = 0x26;  // hidden
  EXPECT_FALSE(contains(screenPicture(screen, "t"), R"(fill="#ffffff"/>)"));
}

}  // namespace
}  // namespace platform
