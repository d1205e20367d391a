// SPDX-License-Identifier: MIT
// The window stack: what a window covers, frames and shadows, the refusals, the save area's
// blocks and its capacity, and the opening and closing effects step by step on the virtual
// clock.

#include "toolkit/window_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/screen_compare.h"
#include "toolkit_rig.h"

namespace {

using platform::kShortUnit;
using platform::ScreenPage;
using platform::Time;
using platform::headless::Frame;
using testing_support::ScreenBuilder;

// Opens and closes windows on an emulated screen and compares cells, save-area bytes and virtual
// time with values worked out in the tests. The fixture fills the screen and keeps a copy in
// under; tests draw the expected window over that copy with ScreenBuilder, which counts rows and
// columns from 1, while under's own accessors count from 0. OpenWindow stores the covered cells as
// a block in the save area before drawing, and CloseWindow puts the newest block back and zeroes
// it. Timing tests note the frame count or the clock before a call, then examine what the backend
// recorded after it.
class WindowStackTest : public testing::Test {
 protected:
  // The copy must be taken after the fill, because it is the reference for every later comparison
  // of what was covered and restored.
  WindowStackTest() {
    rig.fillBusyScreen();
    under = rig.pc.video();
  }

  toolkit::WindowStack& windows() { return rig.toolkit.windows; }
  // An empty stack means an area of zeros throughout, not just a zero first link, so this also
  // catches cells left over from a closed window.
  bool saveAreaEmpty() const {
    const auto& area = rig.toolkit.windows.SaveArea();
    return std::all_of(area.begin(), area.end(), [](std::uint8_t b) { return b == 0; });
  }
  // Frames presented from `first` on.
  std::vector<Frame> framesSince(std::size_t first) const {
    // The caller passes the frame count it noted before the action, which can be at most the
    // present count. The frames are copied, so later presents do not disturb the result.
    const auto& all = rig.backend.frames();
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
  }

  toolkit_testing::ToolkitRig rig;
  ScreenPage under;
};

// --- Refusals ---------------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  int top, left, height, width, shadow;
  // The high byte is the size after any correction and the low byte the last row or column the
  // window would reach. A height of 3 from row 23 ends on 23 + 3 - 1 = 25, which gives 0x0319.
  int result;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
  return out << c.name;
}

// WindowStackTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Refusal : public WindowStackTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ChangesNothingAndGivesTheFailingSumAndSize) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(windows().OpenWindow(
                {.top = c.top, .left = c.left, .height = c.height, .width = c.width},
                {.attribute = 0x1E, .frameStyle = 1, .shadowKind = c.shadow, .speed = 0}),
            c.result);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_TRUE(saveAreaEmpty());
}

// Row 25 and column 80 are refused even without a shadow, since they are kept free for one. A
// height of 1 is raised to 3 before the check, so it fails from row 23 just as 3 does. In the last
// case 250 + 10 - 1 = 259, or 0x103, of which only 0x03 fits the low byte.
INSTANTIATE_TEST_SUITE_P(
    Screen, Refusal,
    testing::Values(RefusalCase{"LastRow25", 23, 10, 3, 10, 2, 0x0319},
                    RefusalCase{"LastRow25NoShadow", 23, 10, 3, 10, 0, 0x0319},
                    RefusalCase{"TallFromRow2", 2, 10, 24, 10, 0, 0x1819},
                    RefusalCase{"LastColumn80", 5, 78, 3, 3, 4, 0x0350},
                    RefusalCase{"LastColumn80NoShadow", 5, 78, 3, 3, 0, 0x0350},
                    // Column 1 is taken as column 2, so 79 columns from there end on 80.
                    RefusalCase{"Width79FromColumn1", 5, 1, 3, 79, 0, 0x4F50},
                    RefusalCase{"RaisedHeightReachesRow25", 23, 10, 1, 10, 0, 0x0319},
                    // The low byte is the sum modulo 256.
                    RefusalCase{"SumBeyondAByte", 250, 10, 10, 10, 0, 0x0A03}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(WindowStackTest, WindowReachingRow24AndColumn79IsAcceptedWithItsShadowOnTheEdge) {
  ASSERT_EQ(windows().OpenWindow({.top = 22, .left = 77, .height = 3, .width = 3},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            0);
  ScreenBuilder expected(under);
  expected.fill(22, 77, 24, 79, ' ', 0x1E).frame(22, 77, 24, 79, 1, 0x1E);
  // The window ends on row 24 and column 79, so its shadow takes column 80 from row 23 and row 25
  // from column 78, which uses the very last cell of the screen.
  expected.fill(23, 80, 25, 80, ' ', 0x07).fill(25, 78, 25, 80, ' ', 0x07);
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
}

// --- Geometry, frames and shadows ---------------------------------------------------------------

struct FrameCase {
  // Styles 1 to 8 are drawn as given, 0 draws no frame, and the values tried above 8 fall back to
  // style 1.
  int style;  // as passed
  int drawn;  // as drawn; 0 for none
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
  return out << c.style;
}

class FrameStyle : public WindowStackTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameStyle, DrawsTheStylesCharactersInTheWindowAttribute) {
  ASSERT_EQ(windows().OpenWindow(
                {.top = 4, .left = 6, .height = 5, .width = 12},
                {.attribute = 0x4F, .frameStyle = GetParam().style, .shadowKind = 0, .speed = 0}),
            0);
  ScreenBuilder expected(under);
  expected.fill(4, 6, 8, 17, ' ', 0x4F);
  // Without a frame the outer cells keep the blank fill, so the window still covers its full size.
  if (GetParam().drawn != 0) expected.frame(4, 6, 8, 17, GetParam().drawn, 0x4F);
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Styles, FrameStyle,
                         testing::Values(
                             FrameCase{0, 0},
                             FrameCase{1, 1},
                             FrameCase{2, 2},
                             FrameCase{3, 3},
                             FrameCase{4, 4},
                             FrameCase{5, 5},
                             FrameCase{6, 6},
                             FrameCase{7, 7},
                             FrameCase{8, 8},
                             FrameCase{9, 1},
                             FrameCase{200, 1}
                         ));
// clang-format on

TEST_F(WindowStackTest, TooSmallSizesBecomeThreeAndColumnOneBecomesTwo) {
  // Height 2 and width 1 are both raised to 3 and the left column moves from 1 to 2, so the window
  // covers rows 5 to 7 and columns 2 to 4.
  ASSERT_EQ(windows().OpenWindow({.top = 5, .left = 1, .height = 2, .width = 1},
                                 {.attribute = 0x2F, .frameStyle = 1, .shadowKind = 0, .speed = 0}),
            0);
  ScreenBuilder expected(under);
  expected.fill(5, 2, 7, 4, ' ', 0x2F).frame(5, 2, 7, 4, 1, 0x2F);
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
}

struct ShadowCase {
  // Kinds 1 and 3 fall to the left, 2 and 4 to the right; 1 and 2 are solid, 3 and 4 let the
  // characters show through.
  int kind;
  bool left;
  bool solid;
};

std::ostream& operator<<(std::ostream& out, const ShadowCase& c) {
  return out << c.kind;
}

class ShadowKind : public WindowStackTest, public testing::WithParamInterface<ShadowCase> {};

// The window covers rows 5-8 and columns 10-15.
TEST_P(ShadowKind, FallsBesideAndBelowAndIsRestoredOnClose) {
  const ShadowCase& c = GetParam();
  ASSERT_EQ(
      windows().OpenWindow({.top = 5, .left = 10, .height = 4, .width = 6},
                           {.attribute = 0x1E, .frameStyle = 1, .shadowKind = c.kind, .speed = 0}),
      0);

  ScreenBuilder expected(under);
  expected.fill(5, 10, 8, 15, ' ', 0x1E).frame(5, 10, 8, 15, 1, 0x1E);
  std::vector<std::pair<int, int>> shaded;
  const int column = c.left ? 9 : 16;
  // The side strip starts one row below the window's top and runs to row 9, just under the window.
  for (int row = 6; row <= 9; ++row) shaded.emplace_back(row, column);
  // The bottom strip is as wide as the window but shifted one column towards the shadow's side:
  // columns 9 to 14 or 11 to 16. Its corner cell is listed in the side strip too, which does no
  // harm because both entries set the same value.
  for (int col = c.left ? 9 : 11; col <= (c.left ? 14 : 16); ++col) shaded.emplace_back(9, col);
  for (auto [row, col] : shaded) {
    if (c.solid) {
      expected.cell(row, col, ' ', 0x07);
    } else {
      expected.attribute(row, col, 0x08);  // the character under it stays
    }
  }
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);

  // A left-hand shadow's block starts one column left of the window.
  const auto& area = windows().SaveArea();
  const int savedLeft = c.left ? 8 : 9;  // 0-based
  // Bytes 2 and 3 hold the screen offset of the first saved cell, low byte first. Row 5, column 10
  // gives 4 * 160 + 9 * 2 = 658, and a left-hand shadow moves it back to 656.
  EXPECT_EQ(area[2] | area[3] << 8, 4 * 160 + savedLeft * 2);
  // The saved rectangle is one column wider and one row taller than the 6 by 4 window, to take in
  // the shadow. Width comes first in the block.
  EXPECT_EQ(area[4], 7);
  EXPECT_EQ(area[5], 5);

  EXPECT_EQ(windows().CloseWindow(0), 0);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_TRUE(saveAreaEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, ShadowKind,
                         testing::Values(
                             ShadowCase{1, true, true},
                             ShadowCase{2, false, true},
                             ShadowCase{3, true, false},
                             ShadowCase{4, false, false}
                         ));
// clang-format on

TEST_F(WindowStackTest, ShadowKindOutOfRangeDrawsNoShadowAndSavesOnlyTheWindow) {
  for (int kind : {7, -1}) {
    ASSERT_EQ(
        windows().OpenWindow({.top = 5, .left = 10, .height = 4, .width = 6},
                             {.attribute = 0x1E, .frameStyle = 1, .shadowKind = kind, .speed = 0}),
        0);
    ScreenBuilder expected(under);
    expected.fill(5, 10, 8, 15, ' ', 0x1E).frame(5, 10, 8, 15, 1, 0x1E);
    EXPECT_SCREEN_EQ(rig.pc.video(), expected);
    // The link is the block's length here: 6 bytes of header and 2 for each of the 4 * 6 cells, 54
    // in all. As that is below 256, the first byte holds the whole of it.
    EXPECT_EQ(windows().SaveArea()[0], 6 + 2 * 4 * 6) << "kind " << kind;
    // Closing brings the screen back to under, on which the next kind's expected picture is built,
    // and empties the stack so that its block starts at byte 0 again.
    windows().CloseWindow(0);
  }
}

// --- The stack and its save area -------------------------------------------------------------

TEST_F(WindowStackTest, NestedWindowsCloseNewestFirstRestoringEachScreenExactly) {
  rig.pc.setCursorPosition(3, 4);
  const platform::Cursor cursor = rig.pc.video().cursor;
  ASSERT_EQ(windows().OpenWindow({.top = 3, .left = 5, .height = 10, .width = 30},
                                 {.attribute = 0x1F, .frameStyle = 2, .shadowKind = 4, .speed = 0}),
            0);
  rig.toolkit.screen.PrintAt(5, 7, "drawn inside later", 0x1A);
  // The snapshot includes the text printed into the first window. The second window covers part of
  // that window and its shadow, so closing it must bring back this state and not the original
  // background.
  const ScreenPage withFirst = rig.pc.video();
  // The second overlaps the first one's frame and shadow and throws a solid shadow of its own.
  ASSERT_EQ(windows().OpenWindow({.top = 10, .left = 30, .height = 6, .width = 20},
                                 {.attribute = 0x4E, .frameStyle = 1, .shadowKind = 1, .speed = 0}),
            0);
  rig.toolkit.screen.PrintAt(12, 32, "inner", 0x4F);

  EXPECT_EQ(windows().CloseWindow(0), 0);
  EXPECT_SCREEN_EQ(rig.pc.video(), withFirst);
  EXPECT_EQ(windows().CloseWindow(0), 0);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_TRUE(saveAreaEmpty());

  // Closing with nothing open returns 1 and leaves the screen as it is.
  EXPECT_EQ(windows().CloseWindow(0), 1);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_EQ(rig.pc.video().cursor, cursor) << "the window operations leave the cursor alone";
}

TEST_F(WindowStackTest, ClosingRestoresTheBackgroundAsItWasAtOpening) {
  ASSERT_EQ(windows().OpenWindow({.top = 3, .left = 5, .height = 10, .width = 30},
                                 {.attribute = 0x1F, .frameStyle = 2, .shadowKind = 2, .speed = 0}),
            0);
  // Whatever happens on the screen meanwhile, outside the window as well.
  rig.toolkit.screen.PrintAt(13, 6, "over the shadow", 0x70);
  rig.toolkit.screen.PrintAt(20, 1, "elsewhere", 0x70);
  ASSERT_EQ(windows().CloseWindow(0), 0);
  ScreenBuilder expected(under);
  // The text on row 13 lies within the shadow's columns 6 to 35 and disappears when the saved
  // cells return. Row 20 was never covered, so what was printed there stays.
  expected.text(20, 1, "elsewhere", 0x70);
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
}

TEST_F(WindowStackTest, BlockHoldsLinkScreenOffsetSizesAndCellsLittleEndian) {
  // Rows 2-4, columns 4-7, right-hand shadow: 4 saved rows of 5 cells, from row 2 column 4.
  ASSERT_EQ(windows().OpenWindow({.top = 2, .left = 4, .height = 3, .width = 4},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            0);
  const auto& area = windows().SaveArea();
  // The link 46 is 6 + 2 * 4 * 5, the place where the next block would begin. The offset 166 is
  // 160 + 3 * 2 for row 2, column 4, and the sizes are 5 columns by 4 rows, shadow included.
  std::vector<std::uint8_t> expected = {46, 0, 166, 0, 5, 4};
  for (int r = 1; r <= 4; ++r)
    for (int c = 3; c <= 7; ++c) {
      expected.push_back(under.character(r, c));
      expected.push_back(under.attribute(r, c));
    }
  expected.insert(expected.end(), {0, 0});  // the chain's end
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + 48), expected);

  // A second block follows at the first one's link; its screen offset needs both bytes.
  ASSERT_EQ(windows().OpenWindow({.top = 20, .left = 60, .height = 3, .width = 3},
                                 {.attribute = 0x1E, .frameStyle = 0, .shadowKind = 0, .speed = 0}),
            0);
  // Being const with a constant value, this can go into the braced byte list below, where the
  // compiler would otherwise reject the narrowing from int.
  const int offset = 19 * 160 + 59 * 2;  // 3158 = 0C56h
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin() + 46, area.begin() + 52),
            (std::vector<std::uint8_t>{46 + 24, 0, offset & 0xFF, offset >> 8, 3, 3}));

  // Closing the newest frees its block only: the first block ends the chain again.
  windows().CloseWindow(0);
  // A zero link marks the end of the chain, so the bytes that held the second block's link must be
  // zero again for the first block to count as the newest.
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + 48), expected);
  EXPECT_TRUE(std::all_of(area.begin() + 46, area.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(WindowStackTest, FourLargestWindowsFitAFifthIsRefusedASmallOneStillFits) {
  // The largest window the screen allows, rows 1-24 and columns 2-79 with a shadow, costs
  // 6 + 2 x 25 x 79 = 3,956 bytes.
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(
        windows().OpenWindow({.top = 1, .left = 1, .height = 24, .width = 78},
                             {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
        0);
  // Taken by value, not by reference, so that the comparison below is with the contents before the
  // refused call.
  const auto areaBefore = windows().SaveArea();
  const ScreenPage screenBefore = rig.pc.video();

  EXPECT_EQ(windows().OpenWindow({.top = 1, .left = 1, .height = 24, .width = 78},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            4 * 3956 + 3956);
  EXPECT_EQ(windows().SaveArea(), areaBefore);
  EXPECT_SCREEN_EQ(rig.pc.video(), screenBefore);

  // Its cost is 6 + 2 * 11 * 11 = 248. The four large blocks end at 15,824, so this one ends at
  // 16,072, well inside the area. The refusal before it returned the end that a fifth large window
  // would have needed, 19,780.
  EXPECT_EQ(windows().OpenWindow({.top = 5, .left = 5, .height = 10, .width = 10},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            0);  // 248 bytes
  // Four blocks of 3,956 bytes come first, so this index is the low byte of the fifth block's
  // link: 16,072 is 0x3EC8, which leaves 0xC8.
  EXPECT_EQ(windows().SaveArea()[4 * 3956], (4 * 3956 + 248) & 0xFF);
}

TEST_F(WindowStackTest, ABlockMustEndBeforeTheLastByteOfTheSaveArea) {
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(
        windows().OpenWindow({.top = 1, .left = 1, .height = 24, .width = 78},
                             {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
        0);
  // A 3 by 3 window with a shadow saves 4 * 4 cells, so it costs 6 + 32 = 38 bytes. It brings the
  // area to a fill level from which the next window reaches the limit exactly.
  ASSERT_EQ(windows().OpenWindow({.top = 5, .left = 5, .height = 3, .width = 3},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            0);  // 38 bytes: 15,862
  // 5 x 42 with a shadow costs 522 and would end exactly at 16,384.
  EXPECT_EQ(windows().OpenWindow({.top = 5, .left = 5, .height = 5, .width = 42},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            16384);
  // This gives back the 38 bytes, so the next block starts at 15,824 once more. Without the close
  // the 534-byte window further down could not fit.
  windows().CloseWindow(0);
  ASSERT_EQ(windows().OpenWindow({.top = 5, .left = 5, .height = 3, .width = 3},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 0, .speed = 0}),
            0);  // 24 bytes: 15,848
  // 10 x 23 with a shadow costs 534 and ends at 16,382, leaving room for the chain's end.
  EXPECT_EQ(windows().OpenWindow({.top = 5, .left = 5, .height = 10, .width = 23},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 2, .speed = 0}),
            0);
  EXPECT_EQ(windows().CloseWindow(0), 0);
}

// --- The opening effect ----------------------------------------------------------------------

TEST_F(WindowStackTest, FormWindowOpensFromTheCentreInThirteenStepsOf20Units) {
  // The count is noted before the call so that the frames examined below are those of this opening
  // alone.
  const std::size_t first = rig.backend.frames().size();
  ASSERT_EQ(windows().OpenWindow({.top = 2, .left = 3, .height = 22, .width = 75},
                                 {.attribute = 3, .frameStyle = 2, .shadowKind = 2, .speed = -1}),
            0);
  const std::vector<Frame> frames = framesSince(first);

  // One unit's pause before anything is drawn, then one frame per step.
  ASSERT_EQ(frames.size(), 14u);
  EXPECT_EQ(frames[0].at, Time{0});
  EXPECT_SCREEN_EQ(frames[0].screen, under);
  // The centre is the midpoint rounded down: (2 + 23) / 2 = 12 and (3 + 77) / 2 = 40. The columns
  // decide the number of steps, since 37 columns on each side at three per step need 13, while the
  // rows are covered after 11.
  for (int step = 1; step <= 13; ++step) {
    // Rows 2-23 and columns 3-77 from the centre cell (row 12, column 40): one row and three
    // columns per side per step, never past the window.
    const int top = std::max(2, 12 - step), bottom = std::min(23, 12 + step);
    const int left = std::max(3, 40 - 3 * step), right = std::min(77, 40 + 3 * step);
    ScreenBuilder expected(under);
    // During the effect the area is blank in the window attribute; frame and shadow appear only in
    // the finished picture.
    expected.fill(top, left, bottom, right, ' ', 0x03);
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_SCREEN_EQ(frames[static_cast<std::size_t>(step)].screen, expected);
    // The first step is presented after the opening pause of one unit and later ones 20 units
    // apart, so step 13 comes at 1 + 20 * 12 = 241 units.
    EXPECT_EQ(frames[static_cast<std::size_t>(step)].at, kShortUnit * (1 + 20 * (step - 1)));
  }
  // The last step is followed by its pause as well, so the call ends at 261 units and not at 241.
  EXPECT_EQ(rig.backend.now(), kShortUnit * (1 + 20 * 13));

  ScreenBuilder finished(under);
  finished.fill(2, 3, 23, 77, ' ', 0x03).frame(2, 3, 23, 77, 2, 0x03);
  finished.fill(3, 78, 24, 78, ' ', 0x07).fill(24, 4, 24, 78, ' ', 0x07);
  EXPECT_SCREEN_EQ(rig.pc.video(), finished);
}

struct SpeedCase {
  // A negative speed means the default of 20 units and zero is raised to one, so an opening always
  // takes some time, unlike a close with speed zero.
  int speed;
  int unitsPerStep;
};

std::ostream& operator<<(std::ostream& out, const SpeedCase& c) {
  return out << c.speed;
}

class OpeningSpeed : public WindowStackTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(OpeningSpeed, PausesThatManyUnitsAfterEachStep) {
  // Rows 5-9 and columns 10-22 open in two steps (centre row 7, column 16).
  ASSERT_EQ(windows().OpenWindow(
                {.top = 5, .left = 10, .height = 5, .width = 13},
                {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 0, .speed = GetParam().speed}),
            0);
  const std::vector<Frame> frames = framesSince(0);
  // The three frames are the untouched screen during the first pause and the two steps.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].at, kShortUnit);
  EXPECT_EQ(frames[2].at - frames[1].at, kShortUnit * GetParam().unitsPerStep);
  EXPECT_EQ(rig.backend.now(), kShortUnit * (1 + 2 * GetParam().unitsPerStep));
  ScreenBuilder firstStep(under);
  // From the centre at row 7, column 16, one step reaches rows 6 to 8 and columns 13 to 19; the
  // second reaches the window's edges.
  firstStep.fill(6, 13, 8, 19, ' ', 0x1E);
  EXPECT_SCREEN_EQ(frames[1].screen, firstStep);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Speeds, OpeningSpeed,
                         testing::Values(
                             SpeedCase{-5, 20},
                             SpeedCase{-1, 20},
                             SpeedCase{0, 1},
                             SpeedCase{1, 1},
                             SpeedCase{40, 40}
                         ));
// clang-format on

TEST_F(WindowStackTest, ExplodeClearOfASingleRowOrColumnDrawsNothing) {
  // The arguments are top, left, bottom and right, so the first call spans row 5 only and the
  // second column 5 only. Neither presents a frame, which means that no pause is made either.
  windows().ExplodeClear(5, 5, 5, 30, 0x1E, 1);
  windows().ExplodeClear(5, 5, 15, 5, 0x1E, 1);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_EQ(rig.backend.presents(), 0u);
}

TEST_F(WindowStackTest, ExplodeClearStopsAtTheScreenEdge) {
  // The area's middle, row 30, is itself below the screen, so the growing rectangle has to be
  // clipped while it opens and not just at its final size. Rows 20 to 25 and columns 70 to 80
  // remain.
  windows().ExplodeClear(20, 70, 40, 90, 0x1E, 1);
  ScreenBuilder expected(under);
  expected.fill(20, 70, 25, 80, ' ', 0x1E);
  EXPECT_SCREEN_EQ(rig.pc.video(), expected);
}

TEST_F(WindowStackTest, ShortDelayWaitsWholeUnitsAndZeroNotAtAll) {
  windows().ShortDelay(0);
  EXPECT_EQ(rig.backend.now(), Time{0});
  EXPECT_EQ(rig.backend.presents(), 0u);
  // Starting a third of a unit in shows that the delay is counted from the call and is not rounded
  // to the next unit boundary.
  rig.backend.advance(kShortUnit / 3);
  windows().ShortDelay(20);
  EXPECT_EQ(rig.backend.now(), kShortUnit / 3 + kShortUnit * 20);
  windows().ShortDelay(20);
  EXPECT_EQ(rig.backend.now(), kShortUnit / 3 + kShortUnit * 40) << "no calibration either time";
}

// --- The closing effect ----------------------------------------------------------------------

TEST_F(WindowStackTest, ClosingRestoresRingByRingFromTheOutsideIn) {
  // Rows 5-9, columns 10-17 with a right-hand shadow: 6 saved rows of 9 cells from row 5,
  // column 10; three rings, a pause of 20 units after each of the first two.
  ASSERT_EQ(windows().OpenWindow({.top = 5, .left = 10, .height = 5, .width = 8},
                                 {.attribute = 0x1E, .frameStyle = 2, .shadowKind = 2, .speed = 0}),
            0);
  // This copy of the open window is the base of the expected frames, as cells not yet restored
  // must still show the window and its shadow.
  const ScreenPage open = rig.pc.video();
  const std::size_t first = rig.backend.frames().size();
  const Time start = rig.backend.now();

  ASSERT_EQ(windows().CloseWindow(-1), 0);
  const std::vector<Frame> frames = framesSince(first);

  auto restoredThrough = [&](int rings) {
    ScreenBuilder expected(open);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        // A cell's ring is its distance to the nearest edge of the saved area. With 6 rows by 9
        // columns the rings are 0, 1 and 2, the last being the middle two rows from x = 2 to x =
        // 6.
        const int ring = std::min({y, 5 - y, x, 8 - x});
        if (ring < rings)
          expected.cell(5 + y, 10 + x, under.character(4 + y, 9 + x),
                        under.attribute(4 + y, 9 + x));
      }
    return expected;
  };
  // Frames are recorded when a pause begins. The third ring is put back without one, so it gets no
  // frame and shows only in the final screen check.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_SCREEN_EQ(frames[0].screen, restoredThrough(1));
  EXPECT_SCREEN_EQ(frames[1].screen, restoredThrough(2));
  EXPECT_EQ(frames[0].at, start);
  EXPECT_EQ(frames[1].at, start + kShortUnit * 20);
  // Two pauses of 20 units, the length a speed of -1 stands for, make 40.
  EXPECT_EQ(rig.backend.now(), start + kShortUnit * 40);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
}

TEST_F(WindowStackTest, ClosingWithSpeedZeroRestoresAtOnce) {
  ASSERT_EQ(windows().OpenWindow({.top = 2, .left = 3, .height = 22, .width = 75},
                                 {.attribute = 3, .frameStyle = 2, .shadowKind = 2, .speed = 0}),
            0);
  // Both the presents and the clock are noted, because a close with speed zero must neither show
  // an intermediate screen nor let time pass.
  const std::size_t presents = rig.backend.presents();
  const Time start = rig.backend.now();
  ASSERT_EQ(windows().CloseWindow(0), 0);
  EXPECT_EQ(rig.backend.presents(), presents);
  EXPECT_EQ(rig.backend.now(), start);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
}

TEST_F(WindowStackTest, ClosingATallNarrowWindowRestoresEveryCell) {
  // Three saved columns run out before the rows: the close ends on a column.
  ASSERT_EQ(windows().OpenWindow({.top = 2, .left = 10, .height = 20, .width = 3},
                                 {.attribute = 0x1E, .frameStyle = 1, .shadowKind = 0, .speed = 0}),
            0);
  // The outer ring takes rows 2 and 21 and columns 10 and 12. What remains is column 11 alone,
  // rows 3 to 20, a ring with no opposite side, and it has to be restored as well.
  ASSERT_EQ(windows().CloseWindow(1), 0);
  EXPECT_SCREEN_EQ(rig.pc.video(), under);
  EXPECT_TRUE(saveAreaEmpty());
}

}  // namespace
