// SPDX-License-Identifier: MIT
// The "Error" message box: its picture, where it lands, what it gives back, and how the
// keyboard and the mouse answer it.

#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "backends/headless/headless_backend.h"
#include "platform/console.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "support/screen_compare.h"
#include "toolkit/toolkit.h"

namespace {

using platform::KeyPress;
using platform::MouseReport;
using platform::ScreenPage;
using platform::headless::HeadlessBackend;
using platform::headless::HeadlessOptions;
using testing_support::ScreenBuilder;

// Runs the message box on a scripted headless machine and checks the screens, keys and mouse state
// it leaves behind. Rig wires backend, PC, console and toolkit together and keeps a copy of the
// screen in before, with which the final screen is compared. The box blocks until it is answered,
// so a test first queues input steps on the backend, then calls show, then examines the results. A
// step is handed over when the box waits, so the count of steps left tells which input closed it.
// expectedBox draws the wanted picture independently of the toolkit.
constexpr KeyPress kEnter{13, 28};
constexpr KeyPress kEsc{27, 1};

struct Rig {
  // The attributes run from 0x10 to 0x6F, since (r + c) % 0x60 is at most 0x5F. None of them is
  // the shadow's 0x08, so a cell that was shaded, or not restored, cannot match by chance.
  explicit Rig(HeadlessOptions options = {})
      : backend(options), pc(backend), console(pc), toolkit(pc, console) {
    // A busy screen under the box: every cell a different character and attribute, so that
    // both the see-through shadow and the restored rows show.
    for (int r = 0; r < ScreenPage::kRows; ++r)
      for (int c = 0; c < ScreenPage::kColumns; ++c)
        pc.video().setCell(r, c, static_cast<std::uint8_t>('a' + (r * 7 + c) % 26),
                           static_cast<std::uint8_t>(0x10 + (r + c) % 0x60));
    before = pc.video();
  }

  // The defaults leave the colours to the box and the mouse unused; the mouse tests pass a flag of
  // -1.
  int show(int topRow, std::string_view message, int attribute = 0, int mouseFlag = 0) {
    return toolkit.errorBox.MessageBox(topRow, message, attribute, mouseFlag);
  }
  // What the operator saw while the box waited.
  const ScreenPage& shown() const { return backend.idleScreens().at(0); }

  // Members are constructed in the order declared here, and each later one is handed those before
  // it, so this order must stay backend, pc, console, toolkit.
  HeadlessBackend backend;
  platform::Pc pc;
  platform::Console console;
  toolkit::Toolkit toolkit;
  ScreenPage before;
};

// The box as its picture describes it, with 1-based top row `r`, over `under`.
ScreenBuilder expectedBox(const ScreenPage& under, int r, std::uint8_t box, std::uint8_t text,
                          std::string_view message) {
  // Screen columns here are box columns plus 14: the box covers columns 15 to 64, 50 wide, and
  // rows r to r + 7. Later calls overwrite earlier ones, so the fill has to come first.
  ScreenBuilder s(under);
  s.fill(r, 15, r + 7, 64, ' ', box);
  // The outer double frame.
  s.cell(r, 15, 0xC9, box).fill(r, 16, r, 63, 0xCD, box).cell(r, 64, 0xBB, box);
  s.fill(r + 1, 15, r + 6, 15, 0xBA, box).fill(r + 1, 64, r + 6, 64, 0xBA, box);
  s.cell(r + 7, 15, 0xC8, box).fill(r + 7, 16, r + 7, 63, 0xCD, box).cell(r + 7, 64, 0xBC, box);
  // The inner frame with its title, box columns 4 to 47.
  s.cell(r + 1, 18, 0xDA, box).cell(r + 1, 19, 0xC4, box).text(r + 1, 20, "Error", box);
  s.fill(r + 1, 25, r + 1, 60, 0xC4, box).cell(r + 1, 61, 0xBF, box);
  s.cell(r + 2, 18, 0xB3, box).cell(r + 2, 61, 0xB3, box);
  s.cell(r + 3, 18, 0xC0, box).fill(r + 3, 19, r + 3, 60, 0xC4, box).cell(r + 3, 61, 0xD9, box);
  // The button, box columns 19 to 30.
  s.cell(r + 4, 33, 0xDA, box).fill(r + 4, 34, r + 4, 43, 0xC4, box).cell(r + 4, 44, 0xB7, box);
  s.cell(r + 5, 33, 0xB3, box).text(r + 5, 34, "   Okay   ", box).cell(r + 5, 44, 0xBA, box);
  s.cell(r + 6, 33, 0xD4, box).fill(r + 6, 34, r + 6, 43, 0xCD, box).cell(r + 6, 44, 0xBC, box);
  // This recolours 8 of the label's 10 cells, columns 35 to 42; columns 34 and 43 keep the box
  // attribute. It must follow the text call, which gives the whole label the box attribute.
  for (int c = 35; c <= 42; ++c) s.attribute(r + 5, c, 0x0E);
  // Forty characters from column 20 end at column 59, which leaves one blank before the inner
  // frame at column 61.
  s.text(r + 2, 20, message.substr(0, 40), text);
  // The see-through shadow: right of the box from its second row, and the row below it.
  for (int row = r + 1; row <= r + 8; ++row) s.attribute(row, 65, 0x08);
  // The lower shadow starts one column in from the box's left edge and meets the right-hand one at
  // column 65. With r = 17 it falls on row 25, the last of the screen, so no lower top row leaves
  // space for it.
  for (int c = 16; c <= 65; ++c) s.attribute(r + 8, c, 0x08);
  return s;
}

struct PictureCase {
  const char* name;
  int topRow;
  int boxTop;  // where the box lands, from 1
  std::string message;
  bool monochrome;
  // Zero asks for the default colours, 0x4E on a colour display and 0x70 on a monochrome one.
  // Another value becomes the box attribute, and the message gets that value plus one, as 0x1E
  // gives 0x1F, except that 0x70 stays 0x70 for both.
  int attribute;
  std::uint8_t boxAttribute;
  std::uint8_t messageAttribute;
  // GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MessageBoxPicture, DrawsTheBoxAndPutsTheScreenBack) {
  const PictureCase& c = GetParam();
  Rig rig(HeadlessOptions{.monochrome = c.monochrome, .mouse = false});
  rig.pc.setCursorShape(6, 7);
  // The copy made in the constructor predates the cursor shape set just above, and a screen page
  // carries its cursor as well, so the snapshot is taken again.
  rig.before = rig.pc.video();
  rig.backend.type(kEnter);

  EXPECT_EQ(rig.show(c.topRow, c.message, c.attribute), 0);

  // One idle screen means the box waited once and the Enter ended that wait. The assertion must be
  // fatal, as shown() reads the first entry.
  ASSERT_EQ(rig.backend.idleScreens().size(), 1u);
  EXPECT_SCREEN_EQ(rig.shown(), expectedBox(rig.before, c.boxTop, c.boxAttribute,
                                            c.messageAttribute, c.message));
  EXPECT_FALSE(rig.shown().cursor.visible());
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  EXPECT_EQ(rig.pc.cursorShape(), (std::pair<std::uint8_t, std::uint8_t>{6, 7}));
  EXPECT_EQ(rig.backend.beeps(), 1);
}

// Top rows 1 to 17 are kept, while 0 and 20 both land on 17. The long message has 45 digits, of
// which the picture shows the first 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxPicture,
    ::testing::Values(
        PictureCase{"Row9", 9, 9, "No match found!", false, 0, 0x4E, 0x4F},
        PictureCase{"Row20MovesUpTo17", 20, 17, "Not a legal filename!", false, 0, 0x4E, 0x4F},
        PictureCase{"Row0MovesTo17", 0, 17, "x", false, 0, 0x4E, 0x4F},
        PictureCase{"Row17StaysThere", 17, 17, "x", false, 0, 0x4E, 0x4F},
        PictureCase{"Row1", 1, 1, "x", false, 0, 0x4E, 0x4F},
        PictureCase{"LongMessageCutTo40", 9, 9, "123456789012345678901234567890123456789012345",
                    false, 0, 0x4E, 0x4F},
        PictureCase{"EmptyMessage", 9, 9, "", false, 0, 0x4E, 0x4F},
        PictureCase{"Mode7Default", 9, 9, "Illegal drive or directory!", true, 0, 0x70, 0x70},
        PictureCase{"Given70hKept", 9, 9, "x", false, 0x70, 0x70, 0x70},
        PictureCase{"GivenAttributePlusOne", 5, 5, "x", false, 0x1E, 0x1E, 0x1F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxKeys, OnlyEnterTypedWhileItShowsClosesIt) {
  Rig rig;
  rig.backend.typeAhead({kEnter, kEnter});  // typed before the box appeared
  rig.backend.type(kEsc);
  rig.backend.type({KeyPress{'y', 21}, KeyPress{' ', 57}, platform::keys::kDown});
  rig.backend.type(kEnter);
  rig.backend.type(KeyPress{'z', 44});  // after the box: must stay unread

  rig.show(9, "No match found!");

  // The three waits belong to the Esc, the burst of three keys and the Enter. Had an Enter typed
  // ahead been accepted, the box would have closed without waiting for any of them.
  EXPECT_EQ(rig.backend.idleScreens().size(), 3u);
  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
}

// The box takes keys one at a time: 'a' is read and dropped, Enter closes the box, and 'b' is
// never fetched, so the next reader gets it.
TEST(MessageBoxKeys, KeysAfterEnterInTheSameBurstStayInTheBuffer) {
  Rig rig;
  rig.backend.type({KeyPress{'a', 30}, kEnter, KeyPress{'b', 48}});
  rig.show(9, "x");
  ASSERT_EQ(rig.pc.keyBuffer().size(), 1u);
  EXPECT_EQ(rig.pc.keyBuffer().peek()->character, 'b');
}

// Box at row 9: its button row (box row 6) is screen row 14, 0-based 13.
constexpr int kButtonRow0 = 13;

struct ClickCase {
  const char* name;
  int column;  // 0-based cell of the click
  int row;
  bool closes;
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(MessageBoxClick, ClosesWhenReleasedAfterAPressOnTheButton) {
  const ClickCase& c = GetParam();
  Rig rig;
  rig.backend.mouse(MouseReport{c.column, c.row, 1});
  rig.backend.mouse(MouseReport{c.column, c.row, 0});
  // This Enter is the way out for clicks that miss. Without it a case with closes set to false
  // would have nothing to end the box.
  rig.backend.type(kEnter);

  rig.show(9, "No match found!", 0, -1);

  // A click on the button leaves the Enter unread; one elsewhere needs the Enter.
  EXPECT_EQ(rig.backend.stepsLeft(), c.closes ? 1u : 0u);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  EXPECT_FALSE(rig.backend.mouseReporting());
}

// The cases pin down the hot area from both sides: columns 34 to 42 answer and 33 and 43 do not,
// counted from 0. Row 14, the button's lower edge, answers as well, while row 12, its upper edge,
// does not.
INSTANTIATE_TEST_SUITE_P(HotArea, MessageBoxClick,
                         ::testing::Values(ClickCase{"OnOkay", 38, kButtonRow0, true},
                                           ClickCase{"LeftEdge", 34, kButtonRow0, true},
                                           ClickCase{"RightEdge", 42, kButtonRow0, true},
                                           ClickCase{"RowBelowEdge", 38, kButtonRow0 + 1, true},
                                           ClickCase{"LeftOfButton", 33, kButtonRow0, false},
                                           ClickCase{"RightOfButton", 43, kButtonRow0, false},
                                           ClickCase{"RowAbove", 38, kButtonRow0 - 1, false},
                                           ClickCase{"FarAway", 2, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxMouse, AClickWhosePressAndReleaseComeTogetherCloses) {
  Rig rig;
  // All three events arrive in a single step, so the box has to notice the press even though the
  // button is already up again when the step has been delivered.
  rig.backend.step(
      {MouseReport{38, kButtonRow0, 1}, MouseReport{38, kButtonRow0, 0}, KeyPress{'q', 16}});
  rig.backend.type(kEnter);  // must stay unread

  rig.show(9, "x", 0, -1);

  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  ASSERT_TRUE(rig.pc.keyWaiting()) << "the key that came with the click is read next";
  EXPECT_EQ(rig.pc.readKey().character, 'q');
}

TEST(MessageBoxMouse, PressOnTheButtonWaitsForTheRelease) {
  Rig rig;
  rig.backend.mouse(MouseReport{38, kButtonRow0, 1});
  rig.backend.type(kEnter);                  // no effect while the button is held
  rig.backend.mouse(MouseReport{10, 3, 1});  // still held, moved away
  rig.backend.mouse(MouseReport{10, 3, 0});  // released: the box closes
  rig.backend.type(KeyPress{'q', 16});

  rig.show(9, "x", 0, -1);

  // Four of the five steps are used up: the press, the Enter, the move and the release. The
  // release closes the box although it happens at column 10, row 3, so what counts is where the
  // press began. The Enter was not read while the button was down and is still in the buffer.
  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
  ASSERT_EQ(rig.pc.keyBuffer().size(), 1u);
  EXPECT_EQ(rig.pc.keyBuffer().peek()->character, 13);
}

// A button pressed elsewhere and dragged onto Okay counts once it gets there. Until then the
// keyboard is not read at all, so even the Enter between the two letters closes nothing, and the
// three keys stay in order.
TEST(MessageBoxMouse, KeysTypedWhileHeldOutsideWaitInTheBuffer) {
  Rig rig;
  rig.backend.mouse(MouseReport{2, 2, 1});  // held outside the button
  rig.backend.type({KeyPress{'a', 30}, kEnter, KeyPress{'b', 48}});
  rig.backend.mouse(MouseReport{38, kButtonRow0, 1});  // dragged onto it
  rig.backend.mouse(MouseReport{38, kButtonRow0, 0});

  rig.show(9, "x", 0, -1);

  ASSERT_EQ(rig.pc.keyBuffer().size(), 3u);
  EXPECT_EQ(rig.pc.keyBuffer().pop()->character, 'a');
  EXPECT_EQ(rig.pc.keyBuffer().pop()->character, 13);
  EXPECT_EQ(rig.pc.keyBuffer().pop()->character, 'b');
}

TEST(MessageBoxMouse, ReleasedOutsideTheKeyboardAnswersAgain) {
  Rig rig;
  rig.backend.mouse(MouseReport{2, 2, 1});
  rig.backend.type(KeyPress{'a', 30});
  rig.backend.mouse(MouseReport{2, 2, 0});
  rig.backend.type(kEnter);
  rig.show(9, "x", 0, -1);
  // After the release the box reads the waiting 'a', drops it, and then takes the Enter, which
  // leaves neither steps nor keys.
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
  EXPECT_TRUE(rig.pc.keyBuffer().empty());
}

TEST(MessageBoxMouse, ReportingIsOnOnlyWhileTheBoxShowsThePointer) {
  Rig rig;
  rig.backend.type(kEnter);
  rig.show(9, "x", 0, -1);
  // One switch turns reporting on and the other turns it off again.
  EXPECT_EQ(rig.backend.mouseSwitches(), 2);
  EXPECT_FALSE(rig.backend.mouseReporting());
}

TEST(MessageBoxMouse, TheDriverStateOfTheCallerComesBack) {
  Rig rig;
  rig.pc.mouse().reset();
  rig.pc.mouse().show();  // the caller shows the pointer
  ASSERT_TRUE(rig.backend.mouseReporting());
  rig.backend.type(kEnter);
  rig.show(9, "x", 0, -1);
  EXPECT_TRUE(rig.backend.mouseReporting());
  // A single hide is enough to stop reporting, which shows that the box left no extra show behind
  // on the caller's account.
  rig.pc.mouse().hide();
  EXPECT_FALSE(rig.backend.mouseReporting());
}

TEST(MessageBoxMouse, WithoutTheFlagOrADriverTheMouseIsLeftAlone) {
  for (const bool driver : {true, false}) {
    SCOPED_TRACE(driver ? "driver, flag 0" : "no driver, flag set");
    Rig rig(HeadlessOptions{.mouse = driver});
    rig.backend.mouse(MouseReport{38, kButtonRow0, 1});
    rig.backend.mouse(MouseReport{38, kButtonRow0, 0});
    rig.backend.type(kEnter);
    rig.show(9, "x", 0, driver ? 0 : -1);
    EXPECT_EQ(rig.backend.stepsLeft(), 0u);  // only the Enter closed it
    EXPECT_EQ(rig.backend.mouseSwitches(), 0);
  }
}

}  // namespace
