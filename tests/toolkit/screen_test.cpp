// SPDX-License-Identifier: MIT
// Direct cell access: the video state, cell addresses, the cell primitives, PrintAt and the
// display adapter's identity.

#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/screen_compare.h"
#include "toolkit_rig.h"

namespace {

using platform::ScreenPage;
using testing_support::ScreenBuilder;
using toolkit_testing::ToolkitRig;

// Checks writes, copies and address arithmetic on the emulated video memory, and what the display
// reports about itself. The placement cases apply the expected characters to a copy of a busy
// screen, call PrintAt and compare whole screens, so a stray write shows too. The cell tests work
// with byte offsets from CellAddress, which PutCell and PutAttribute advance in place. Each test
// builds its own ToolkitRig, so no screen contents carry over. Rows and columns count from 1 for
// PrintAt and ScreenBuilder, but from 0 for CellAddress and the video memory's accessors.
struct PrintCase {
  const char* name;
  int row;
  int column;
  std::string_view text;
  // Where each character lands, 1-based.
  std::vector<std::pair<int, int>> cells;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the case's
// name.
std::ostream& operator<<(std::ostream& out, const PrintCase& c) {
  return out << c.name;
}

class PrintAtPlacement : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintAtPlacement, WritesFromTheTakenPositionWithoutMovingTheCursor) {
  const PrintCase& c = GetParam();
  ToolkitRig rig;
  rig.fillBusyScreen();
  rig.pc.setCursorPosition(7, 33);
  const platform::Cursor cursorBefore = rig.pc.video().cursor;
  ScreenBuilder expected(rig.pc.video());
  // The loop indexes cells by character, so a case must list at least as many positions as its
  // text has characters.
  for (std::size_t i = 0; i < c.text.size(); ++i)
    expected.cell(c.cells[i].first, c.cells[i].second, static_cast<std::uint8_t>(c.text[i]), 0x4E);

  // Only the low byte of the attribute counts.
  EXPECT_EQ(rig.toolkit.screen.PrintAt(c.row, c.column, c.text, 0x24E), 0);

  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
  EXPECT_EQ(rig.pc.video().cursor, cursorBefore);
  EXPECT_EQ(rig.backend.presents(), 0u) << "writing cells presents nothing";
}

// A row or column outside the screen, zero included, is taken as the last one, 25 or 80. Text
// running past column 80 goes on at column 1 of the next row: "WXYZ" from column 78 puts its Z at
// row 3, column 1. In the last case both rules apply, as column 81 becomes 80 and the second
// character wraps.
INSTANTIATE_TEST_SUITE_P(
    Positions, PrintAtPlacement,
    testing::Values(PrintCase{"TopLeft", 1, 1, "Hi", {{1, 1}, {1, 2}}},
                    PrintCase{"Middle", 12, 40, "abc", {{12, 40}, {12, 41}, {12, 42}}},
                    PrintCase{"RowZeroIsLastRow", 0, 5, "Z", {{25, 5}}},
                    PrintCase{"RowBeyondIsLastRow", 26, 5, "Z", {{25, 5}}},
                    PrintCase{"ColumnZeroIsLastColumn", 3, 0, "Z", {{3, 80}}},
                    PrintCase{"Column81IsLastColumn", 3, 81, "Z", {{3, 80}}},
                    PrintCase{"BothZeroIsLastCell", 0, 0, "Z", {{25, 80}}},
                    PrintCase{"WrapsToNextRow", 2, 78, "WXYZ", {{2, 78}, {2, 79}, {2, 80}, {3, 1}}},
                    PrintCase{"LastColumnWraps", 4, 81, "\xC9\xCD", {{4, 80}, {5, 1}}}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST(PrintAt, EmptyTextWritesNothing) {
  ToolkitRig rig;
  rig.fillBusyScreen();
  const ScreenPage before = rig.pc.video();
  EXPECT_EQ(rig.toolkit.screen.PrintAt(5, 5, "", 0x4E), 0);
  EXPECT_SCREEN_EQ(rig.pc.video(), before);
}

TEST(CellAddress, CountsRowsOfEightyCellsFromThePageStart) {
  ToolkitRig rig;
  toolkit::Screen& screen = rig.toolkit.screen;
  screen.VideoState();
  EXPECT_EQ(screen.CellAddress(0, 0), 0);
  EXPECT_EQ(screen.CellAddress(0, 1), 2);
  EXPECT_EQ(screen.CellAddress(1, 0), 160);
  // A cell takes two bytes and a row 160, so row 2, column 3 is 2 * 160 + 3 * 2 = 326.
  EXPECT_EQ(screen.CellAddress(2, 3), 326);
  EXPECT_EQ(screen.CellAddress(24, 79), 3998);
}

TEST(CellPrimitives, WritesAdvanceTheOffsetAndCopiesMoveOneCell) {
  ToolkitRig rig;
  rig.fillBusyScreen();
  toolkit::Screen& screen = rig.toolkit.screen;
  const platform::VideoMemory& video = rig.pc.video();
  const std::uint8_t keptCharacter = video.character(3, 11);

  // The offset starts at 3 * 160 + 10 * 2 = 500. PutCell writes two bytes and leaves it at 502;
  // adding 1 skips the character and reaches the attribute at 503; PutAttribute writes that one
  // byte and leaves 504, the start of the next cell.
  std::uint16_t at = screen.CellAddress(3, 10);
  screen.PutCell(at, 'Q', 0x5A);
  EXPECT_EQ(at, screen.CellAddress(3, 11));
  at = static_cast<std::uint16_t>(at + 1);
  screen.PutAttribute(at, 0x08);
  EXPECT_EQ(at, screen.CellAddress(3, 12));
  EXPECT_EQ(video.character(3, 10), 'Q');
  EXPECT_EQ(video.attribute(3, 10), 0x5A);
  EXPECT_EQ(video.character(3, 11), keptCharacter);
  EXPECT_EQ(video.attribute(3, 11), 0x08);

  // Screen to buffer and back to another place.
  std::array<std::uint8_t, 4> buffer{};
  screen.CopyCell(screen.CellAddress(3, 10), buffer.data());
  screen.CopyCell(screen.CellAddress(3, 11), buffer.data() + 2);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{'Q', 0x5A, keptCharacter, 0x08}));

  // The cell to the right of the target is remembered so that a copy running on past its two bytes
  // would be noticed.
  const std::uint8_t beyond = video.character(20, 2);
  screen.CopyCell(buffer.data() + 2, screen.CellAddress(20, 1));
  screen.CopyCell(buffer.data(), screen.CellAddress(20, 0));
  EXPECT_EQ(video.character(20, 0), 'Q');
  EXPECT_EQ(video.attribute(20, 0), 0x5A);
  EXPECT_EQ(video.character(20, 1), keptCharacter);
  EXPECT_EQ(video.attribute(20, 1), 0x08);
  EXPECT_EQ(video.character(20, 2), beyond) << "one cell copied, the next left alone";
}

struct AdapterCase {
  const char* name;
  bool monochrome;
  toolkit::VideoStateRecord state;
  int adapter;
};

class VideoAdapter : public testing::TestWithParam<AdapterCase> {};

// The fields are compared one at a time, so a failure names the one that differs. The two expected
// adapter values differ only in their top bit, 0x8000, which is set for the monochrome display.
TEST_P(VideoAdapter, ReportsStateAndAdapterOfTheDisplay) {
  const AdapterCase& c = GetParam();
  ToolkitRig rig(platform::headless::HeadlessOptions{.monochrome = c.monochrome});
  const toolkit::VideoStateRecord state = rig.toolkit.screen.VideoState();
  EXPECT_EQ(state.mode, c.state.mode);
  EXPECT_EQ(state.columns, c.state.columns);
  EXPECT_EQ(state.rows, c.state.rows);
  EXPECT_EQ(state.page, c.state.page);
  EXPECT_EQ(state.screenSegment, c.state.screenSegment);
  EXPECT_EQ(state.statusPort, c.state.statusPort);
  EXPECT_EQ(state.retraceWait, 0) << "no emulated adapter waits for the retrace";
  EXPECT_EQ(rig.toolkit.screen.AdapterType(), c.adapter);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, VideoAdapter,
    testing::Values(AdapterCase{"Colour", false, {3, 80, 25, 0, 0xB800, 0x3DA, 0}, 0x1008},
                    AdapterCase{"Monochrome", true, {7, 80, 25, 0, 0xB000, 0x3BA, 0}, 0x9008}),
    [](const testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

}  // namespace
