// SPDX-License-Identifier: MIT
// The pick list itself: its window, title and names, the highlight moved with the arrow keys,
// and the screen given back when Enter or Esc ends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "pick_list/picker_rig.h"
#include "platform/pc_keys.h"
#include "support/screen_compare.h"

namespace {

using pick_list_testing::kEnter;
using pick_list_testing::kEsc;
using pick_list_testing::PickerRig;
using platform::KeyPress;
using platform::headless::HeadlessOptions;
using testing_support::ScreenBuilder;
namespace keys = platform::keys;

// Makes `count` files named F01.APP, F02.APP ... below `directory` of the scratch directory.
void makeFiles(PickerRig& rig, int count, const std::string& directory = "") {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.app", i);
    rig.dir.write(directory + name, name);
  }
}

// Where entry k (from 1) of a list whose window starts on row `top` stands.
int entryRow(int top, int k) {
  return top + 1 + (k - 1) / 4;
}
int entryColumn(int k) {
  return 14 + 14 * ((k - 1) % 4);
}

// The list as its layout describes it over `under`, with entry `selected` highlighted.
ScreenBuilder expectedList(const platform::ScreenPage& under, int top, std::uint8_t list,
                           std::uint8_t highlight, std::string_view title,
                           const std::vector<std::string>& names, int selected) {
  ScreenBuilder s(under);
  s.fill(top, 11, 22, 70, ' ', list).frame(top, 11, 22, 70, 1, list);
  for (int row = top + 1; row <= 23; ++row) s.attribute(row, 71, 0x08);
  for (int c = 12; c <= 71; ++c) s.attribute(23, c, 0x08);
  s.text(top, 40 - static_cast<int>(title.size()) / 2, title, list);
  for (int k = 1; k <= static_cast<int>(names.size()); ++k)
    s.text(entryRow(top, k), entryColumn(k), names[static_cast<std::size_t>(k - 1)],
           k == selected ? highlight : list);
  return s;
}

class PickListScreen : public ::testing::TestWithParam<bool> {};

TEST_P(PickListScreen, ShowsTheNamesMovesTheHighlightAndGivesTheScreenBack) {
  const bool monochrome = GetParam();
  PickerRig rig(HeadlessOptions{.monochrome = monochrome});
  makeFiles(rig, 6, "sub/");
  rig.dir.write("sub/other.txt", "");
  const auto names = PickerRig::searchOrder(rig.dir.path() / "sub", "*.APP");
  ASSERT_EQ(names.size(), 6u);
  const std::string here = rig.currentDirectory();
  const std::uint8_t list = monochrome ? 0x70 : 0x30;
  const std::uint8_t highlight = monochrome ? 0x0F : 0x0E;
  rig.backend.type(KeyPress{0, keys::kScanRight});
  rig.backend.type(kEnter);

  const std::string result = rig.picker.PickFile("sub\\*.app");

  ASSERT_EQ(rig.backend.idleScreens().size(), 2u);
  EXPECT_SCREEN_EQ(rig.backend.idleScreens()[0],
                   expectedList(rig.before, 16, list, highlight, " SUB\\*.APP ", names, 1));
  EXPECT_SCREEN_EQ(rig.backend.idleScreens()[1],
                   expectedList(rig.before, 16, list, highlight, " SUB\\*.APP ", names, 2));
  EXPECT_EQ(result, "SUB\\" + names[1]);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  EXPECT_EQ(rig.currentDirectory(), here);
  // The list opens and closes at speed 1: one unit before the opening, one after each of its
  // 10 steps (rows 16-22, columns 11-70), and one after each of the first three of the four
  // rings that close it.
  EXPECT_EQ(rig.backend.now(), platform::kShortUnit * 14);
}

INSTANTIATE_TEST_SUITE_P(Display, PickListScreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Monochrome" : "Colour"; });

struct SizeCase {
  int files;
  int top;  // the window's first row; its bottom frame is always on row 22
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.files << " files"; }
};

class PickListSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PickListSize, WindowGrowsWithTheNamesUpToSixty) {
  const SizeCase& c = GetParam();
  PickerRig rig;
  makeFiles(rig, c.files);
  auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  ASSERT_EQ(names.size(), static_cast<std::size_t>(c.files));
  if (names.size() > 60) names.resize(60);
  rig.backend.type(kEsc);

  EXPECT_EQ(rig.picker.PickFile("*.app"), "");

  ASSERT_EQ(rig.backend.idleScreens().size(), 1u);
  const platform::ScreenPage& shown = rig.backend.idleScreens()[0];
  // The frame's corners, and nothing of the window above it.
  EXPECT_EQ(shown.character(c.top - 1, 10), 0xDA);
  EXPECT_EQ(shown.character(c.top - 1, 69), 0xBF);
  EXPECT_EQ(shown.character(21, 10), 0xC0);
  EXPECT_EQ(shown.character(21, 69), 0xD9);
  EXPECT_EQ(shown.attribute(c.top - 1, 10), 0x30);
  EXPECT_EQ(shown.character(c.top - 2, 10), rig.before.character(c.top - 2, 10));
  EXPECT_EQ(shown.attribute(c.top - 2, 10), rig.before.attribute(c.top - 2, 10));
  // Every name in its place, in the order the search gave them.
  for (int k = 1; k <= static_cast<int>(names.size()); ++k) {
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    for (int i = 0; i < 12; ++i)
      ASSERT_EQ(shown.character(entryRow(c.top, k) - 1, entryColumn(k) - 1 + i),
                static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)]))
          << "entry " << k;
  }
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, PickListSize,
                         ::testing::Values(
                             SizeCase{2, 16},
                             SizeCase{19, 16},
                             SizeCase{20, 15},
                             SizeCase{55, 7},
                             SizeCase{56, 6},
                             SizeCase{60, 6},
                             SizeCase{61, 6}
                         ));
// clang-format on

// The first page is the list as it always was, 60 names of the search in their places; past
// 60 names the bottom frame tells the page and how many there are.
class PickListFirstPage : public ::testing::TestWithParam<int> {};

TEST_P(PickListFirstPage, IsTheListAsBeforeWithThePageOnTheFrame) {
  const int files = GetParam();
  PickerRig rig;
  makeFiles(rig, files);
  auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  ASSERT_EQ(names.size(), static_cast<std::size_t>(files));
  names.resize(60);
  rig.backend.type(kEsc);

  EXPECT_EQ(rig.picker.PickFile("*.app"), "");

  ASSERT_EQ(rig.backend.idleScreens().size(), 1u);
  ScreenBuilder expected =
      expectedList(rig.before, 6, 0x30, 0x0E, " " + rig.location() + "\\*.APP ", names, 1);
  if (files > 60) {
    const std::string page = " 1/" + std::to_string((files + 59) / 60) + " ";
    expected.text(22, 69 - static_cast<int>(page.size()), page, 0x30);
  }
  EXPECT_SCREEN_EQ(rig.backend.idleScreens()[0], expected);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
}

INSTANTIATE_TEST_SUITE_P(Counts, PickListFirstPage, ::testing::Values(60, 61, 120, 1000));

// 122 names: two full pages and a last one of two names.
struct PageMoveCase {
  const char* name;
  std::vector<std::uint8_t> scans;
  int chosen;  // index in the search's order, from 0
  friend void PrintTo(const PageMoveCase& c, std::ostream* os) { *os << c.name; }
};

class PickListPages : public ::testing::TestWithParam<PageMoveCase> {};

TEST_P(PickListPages, EveryNameCanBeChosen) {
  const PageMoveCase& c = GetParam();
  PickerRig rig;
  makeFiles(rig, 122);
  const auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  for (std::uint8_t scan : c.scans) rig.backend.type(KeyPress{0, scan});
  rig.backend.type(kEnter);
  EXPECT_EQ(rig.picker.PickFile("*.app"),
            rig.location() + "\\" + names[static_cast<std::size_t>(c.chosen)]);
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
}

constexpr std::uint8_t PGDN = keys::kScanPgDn, PGUP = keys::kScanPgUp, DN = keys::kScanDown,
                       UP = keys::kScanUp, LT = keys::kScanLeft, RT = keys::kScanRight;

// `count` times `scan`, then the rest.
std::vector<std::uint8_t> repeated(int count, std::uint8_t scan,
                                   std::vector<std::uint8_t> rest = {}) {
  std::vector<std::uint8_t> scans(static_cast<std::size_t>(count), scan);
  scans.insert(scans.end(), rest.begin(), rest.end());
  return scans;
}

INSTANTIATE_TEST_SUITE_P(
    TwoPagesAndTwoNames, PickListPages,
    ::testing::Values(
        PageMoveCase{"PgDnShowsTheSecondPage", {PGDN}, 60},
        PageMoveCase{"PgDnKeepsThePlace", {RT, DN, PGDN}, 65},
        PageMoveCase{"PgDnTwiceShowsTheLastPage", {PGDN, PGDN}, 120},
        PageMoveCase{"PgDnOnTheLastPageRefused", {PGDN, PGDN, PGDN, RT}, 121},
        PageMoveCase{"PgDnOntoAShortPageTakesItsLastName", {RT, RT, PGDN, PGDN}, 121},
        PageMoveCase{"PgUpOnTheFirstPageRefused", {PGUP, RT}, 1},
        PageMoveCase{"PgUpGoesBack", {PGDN, RT, PGUP}, 1},
        PageMoveCase{"DownFromTheLastRowShowsTheNextPage", repeated(15, DN, {RT}), 61},
        PageMoveCase{"UpFromTheFirstRowShowsThePreviousPage", {PGDN, RT, UP}, 57},
        PageMoveCase{"RightFromTheLastNameShowsTheNextPage", repeated(60, RT), 60},
        PageMoveCase{"LeftFromTheFirstNameShowsThePreviousPage", {PGDN, LT}, 59},
        PageMoveCase{"DownOntoAShortPageTakesItsLastName", repeated(3, RT, repeated(30, DN)), 121},
        PageMoveCase{"DownOnTheLastPageRefused", repeated(31, DN), 120},
        PageMoveCase{"UpOnTheFirstPageRefused", {UP, LT}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each page shows its own names with the page on the frame; the last page's empty places are
// blank, and the window keeps its size.
TEST(PickList, EachPageShowsItsNames) {
  PickerRig rig;
  makeFiles(rig, 122);
  const auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  for (int i = 0; i < 2; ++i) rig.backend.type(KeyPress{0, keys::kScanPgDn});
  rig.backend.type(kEsc);

  EXPECT_EQ(rig.picker.PickFile("*.app"), "");

  ASSERT_EQ(rig.backend.idleScreens().size(), 3u);
  const std::string title = " " + rig.location() + "\\*.APP ";
  const std::vector<std::string> second(names.begin() + 60, names.begin() + 120);
  std::vector<std::string> last(names.begin() + 120, names.end());
  last.resize(60, std::string(12, ' '));
  EXPECT_SCREEN_EQ(
      rig.backend.idleScreens()[1],
      expectedList(rig.before, 6, 0x30, 0x0E, title, second, 1).text(22, 64, " 2/3 ", 0x30));
  EXPECT_SCREEN_EQ(
      rig.backend.idleScreens()[2],
      expectedList(rig.before, 6, 0x30, 0x0E, title, last, 1).text(22, 64, " 3/3 ", 0x30));
}

// With ten pages and more, the shorter page numbers stand on the frame's line.
TEST(PickList, APageNumberShorterThanTheLastKeepsTheFrame) {
  PickerRig rig;
  makeFiles(rig, 601);
  for (int i = 0; i < 10; ++i) rig.backend.type(KeyPress{0, keys::kScanPgDn});
  for (int i = 0; i < 2; ++i) rig.backend.type(KeyPress{0, keys::kScanPgUp});
  rig.backend.type(kEsc);
  EXPECT_EQ(rig.picker.PickFile("*.app"), "");
  const auto& screens = rig.backend.idleScreens();
  ASSERT_EQ(screens.size(), 13u);
  const auto bottom = [](const platform::ScreenPage& page) {
    std::string text;
    for (int c = 61; c <= 68; ++c) text += static_cast<char>(page.character(21, c - 1));
    return text;
  };
  EXPECT_EQ(bottom(screens[0]), "\xC4\xC4 1/11 ");
  EXPECT_EQ(bottom(screens[10]), "\xC4 11/11 ");
  EXPECT_EQ(bottom(screens[12]), "\xC4\xC4 9/11 ");
}

struct MoveCase {
  const char* name;
  std::vector<std::uint8_t> scans;  // extended keys; 0 stands for the letter x
  int chosen;                       // entry from 1
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class PickListMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PickListMoves, ArrowsMoveWithinTheEntriesWithoutWrapping) {
  const MoveCase& c = GetParam();
  PickerRig rig;
  makeFiles(rig, 6);
  const auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  for (std::uint8_t scan : c.scans)
    rig.backend.type(scan == 0 ? KeyPress{'x', 45} : KeyPress{0, scan});
  rig.backend.type(kEnter);
  EXPECT_EQ(rig.picker.PickFile("*.app"),
            rig.location() + "\\" + names[static_cast<std::size_t>(c.chosen - 1)]);
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
}

constexpr std::uint8_t D = keys::kScanDown, U = keys::kScanUp, L = keys::kScanLeft,
                       R = keys::kScanRight, HOME = keys::kScanHome;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SixEntries, PickListMoves,
    ::testing::Values(
        MoveCase{"EnterAtOnce", {}, 1},
        MoveCase{"Down", {D}, 5},
        MoveCase{"DownFromThreeRefused", {R, R, D}, 3},
        MoveCase{"RightFromThree", {R, R, R}, 4},
        MoveCase{"RightFromFourWrapsToNextRow", {R, R, R, R}, 5},
        MoveCase{"RightPastTheLastRefused", {R, R, R, R, R, R, R}, 6},
        MoveCase{"LeftAtTheFirstRefused", {L}, 1},
        MoveCase{"UpAtTheFirstRefused", {U}, 1},
        MoveCase{"DownThenUp", {D, U}, 1},
        MoveCase{"DownDownRefused", {D, D}, 5},
        MoveCase{"LeftFromFiveToFour", {D, L}, 4},
        MoveCase{"OtherKeysIgnored", {0, HOME, R, 0}, 2}
    ),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The separate cursor keys of a 101/102-key keyboard (character E0h) move as their twins on
// the numeric keypad; Enter is its character, whatever scan code comes with it (Ctrl M).
TEST(PickList, TheSeparateCursorKeysMoveAndCtrlMChooses) {
  PickerRig rig;
  makeFiles(rig, 6);
  const auto names = PickerRig::searchOrder(rig.dir.path(), "*.APP");
  rig.backend.type({KeyPress{0xE0, keys::kScanDown}, KeyPress{0xE0, keys::kScanRight},
                    KeyPress{keys::kCharEnter, 50}});
  EXPECT_EQ(rig.picker.PickFile("*.app"), rig.location() + "\\" + names[5]);
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
}

TEST(PickList, TitleLongerThanFiftyIsCut) {
  const std::string deep = "abcdefgh\\abcdefgh\\abcdefgh\\abcdefgh\\abcdefgh\\";
  const struct {
    const char* pattern;
    std::string title;
  } cases[] = {
      // 50 characters: shown whole.
      {"*.*", " ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\*.* "},
      // 52 characters: the first 49 and a blank.
      {"*.app", " ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\*.A "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    PickerRig rig;
    makeFiles(rig, 2, "abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/");
    rig.backend.type(kEsc);
    EXPECT_EQ(rig.picker.PickFile(deep + c.pattern), "");
    ASSERT_EQ(rig.backend.idleScreens().size(), 1u);
    const platform::ScreenPage& shown = rig.backend.idleScreens()[0];
    ASSERT_EQ(c.title.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(shown.character(15, 14 + i), static_cast<std::uint8_t>(c.title[i])) << i;
      EXPECT_EQ(shown.attribute(15, 14 + i), 0x30) << i;
    }
    EXPECT_EQ(shown.character(15, 13), 0xC4);  // the frame on both sides
    EXPECT_EQ(shown.character(15, 64), 0xC4);
  }
}

}  // namespace
