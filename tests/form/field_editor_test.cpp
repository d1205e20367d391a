// SPDX-License-Identifier: MIT
// The field editor: keys, kinds, masks, modes, the finishing keys, what it draws, the help box.

#include "form/field_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "editor_fixture.h"
#include "support/form_script.h"
#include "support/screen_compare.h"

namespace {

using editor_testing::EditorBench;
using editor_testing::join;
using editor_testing::Keys;
using editor_testing::repeat;
using editor_testing::toField;
using editor_testing::typed;
using platform::KeyPress;
using testing_support::ScreenBuilder;
namespace keys = platform::keys;

// Ordinary control characters of the key table.
const KeyPress kCtrlD = keys::character(4);
const KeyPress kCtrlE = keys::character(5);
const KeyPress kCtrlS = keys::character(19);
const KeyPress kCtrlX = keys::character(24);

struct EditCase {
  const char* name;
  int field;                         // the field whose value is checked
  std::optional<std::string> start;  // its value before the call; none keeps the form's
  Keys keys;
  std::string value;  // its value on return
  int cursorField;    // where the cursor waits after the keys
  int cursorPosition;
  bool insert = false;
};

class EditKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditKeys, ValueCursorAndMode) {
  const EditCase& c = GetParam();
  EditorBench bench;
  if (c.start) bench.value(c.field) = *c.start;
  bench.edit(c.keys);
  EXPECT_EQ(bench.value(c.field), c.value);
  EXPECT_EQ(bench.cursorField(), c.cursorField);
  EXPECT_EQ(bench.cursorPosition(), c.cursorPosition);
  EXPECT_EQ(bench.insertShape(), c.insert);
  EXPECT_FALSE(bench.loadRequested);
  EXPECT_FALSE(bench.clearRequested);
}

// Fields used: 1 name (30, kind 0), 2 age (3, kind 1), 3 birth date (8, kind 2, "  /  /  "),
// 4 voice phone (14, kind 2, " -   -   -    "), 21 the last field.
const EditCase kEditCases[] = {
    {"BlankFreeTextComesBackEmpty", 1, std::nullopt, {}, "", 1, 1},
    {"LongerValueIsCutToTheField", 2, "12345", {}, "123", 1, 1},
    // Among the refused letters are the codes of Ctrl F5, Ctrl F8, Ctrl F10, Ins and F1.
    {"KindOneRefusesLettersAndStaysOpen", 2, std::nullopt,
     join({toField(2), typed("AgbeR;"), typed("7")}), "7", 2, 2},
    {"KindTwoRefusesLettersPlusAndComma", 3, std::nullopt, join({toField(3), typed("A+,")}),
     "MM/DD/YY", 3, 1},
    {"OvertypeOnTheLastCellReplacesItAgain", 2, std::nullopt,
     join({toField(2), {keys::kRight, keys::kRight}, typed("78")}), "  8", 2, 3},
    {"InsertAtTheStartOfAFullFieldLosesTheLastCharacter", 2, "123",
     join({toField(2), {keys::kIns}, typed("9")}), "912", 2, 2, true},
    {"InsertAtTheStartOfTwentyCharactersKeepsThemAll", 1, "ABCDEFGHIJKLMNOPQRST",
     join({{keys::kIns}, typed("x")}), "xABCDEFGHIJKLMNOPQRST", 1, 2, true},
    {"InsertOnTheLastCellReplacesItAndStays", 2, "123",
     join({toField(2), {keys::kIns, keys::kEnd}, typed("9")}), "129", 2, 3, true},
    {"InsertShiftsSeparatorsOfAMaskedValueToo", 3, "12/34/56",
     join({toField(3), {keys::kIns}, typed("9")}), "912/34/5", 3, 2, true},
    {"InsTwiceIsOvertypeAgain", 1, "abc", join({{keys::kIns, keys::kIns}, typed("x")}), "xbc", 1,
     2},
    {"SixDigitsFillTheDateAroundItsSeparators", 3, std::nullopt,
     join({toField(3), typed("123456")}), "12/34/56", 3, 8},
    {"BackspaceAfterADateSeparatorBlanksTheCellBeforeIt", 3, "12/34/56",
     join({toField(3), {keys::kRight, keys::kRight, keys::kBackspace}}), "1 /34/56", 3, 2},
    {"BackspaceInFreeTextClosesTheGap",
     1,
     "abc",
     {keys::kRight, keys::kRight, keys::kBackspace},
     "ac",
     1,
     2},
    {"BackspaceOnTheFirstCellDoesNothing", 1, "abc", {keys::kBackspace}, "abc", 1, 1},
    {"DelInAMaskedFieldDoesNothing", 3, "12/34/56", join({toField(3), {keys::kDel}}), "12/34/56", 3,
     1},
    {"DelInFreeTextRemovesTheCharacterAndKeepsTheCursor",
     1,
     "abc",
     {keys::kRight, keys::kDel},
     "ac",
     1,
     2},
    {"RightAndLeftStepOverSeparators", 3, "12/34/56",
     join({toField(3), {keys::kRight, keys::kRight, keys::kRight, keys::kLeft, keys::kLeft}}),
     "12/34/56", 3, 2},
    {"RightStopsOnTheLastCell", 2, "123", join({toField(2), repeat(keys::kRight, 5)}), "123", 2, 3},
    {"LeftStopsOnTheFirstCell", 1, "abc", {keys::kRight, keys::kLeft, keys::kLeft}, "abc", 1, 1},
    {"CtrlDAndCtrlSMoveLikeRightAndLeft", 1, "abc", {kCtrlD, kCtrlD, kCtrlS}, "abc", 1, 2},
    {"EnterGoesToTheNextField", 1, std::nullopt, {keys::kRight, keys::kEnter}, "", 2, 1},
    {"CtrlXGoesToTheNextField", 1, std::nullopt, {kCtrlX}, "", 2, 1},
    {"DownOnTheLastFieldWrapsToTheFirst", 1, std::nullopt, join({toField(21), {keys::kDown}}), "",
     1, 1},
    {"EnterOnTheLastFieldWrapsToTheFirst", 1, std::nullopt, {keys::kPgDn, keys::kEnter}, "", 1, 1},
    {"UpOnTheFirstFieldWrapsToTheLast", 1, std::nullopt, {keys::kUp}, "", 21, 1},
    {"CtrlEGoesToThePreviousField", 1, std::nullopt, {keys::kDown, keys::kDown, kCtrlE}, "", 2, 1},
    {"PgDnGoesToTheLastField", 1, std::nullopt, {keys::kRight, keys::kPgDn}, "", 21, 1},
    {"PgUpGoesToTheFirstField",
     1,
     std::nullopt,
     {keys::kPgDn, keys::kRight, keys::kPgUp},
     "",
     1,
     1},
    {"EndOnABlankFieldGoesToTheLastCell", 1, std::nullopt, {keys::kEnd}, "", 1, 30},
    {"HomeOnABlankFieldGoesToTheFirstCell", 1, std::nullopt, {keys::kEnd, keys::kHome}, "", 1, 1},
    {"EndGoesJustPastTheText", 1, "abc", {keys::kEnd}, "abc", 1, 4},
    {"HomeGoesToTheFirstNonBlank", 1, "  abc", {keys::kEnd, keys::kHome}, "  abc", 1, 3},
    {"HomeOnTheUntouchedPhoneFieldStepsOverItsSeparator", 4, std::nullopt,
     join({toField(4), {keys::kRight, keys::kRight, keys::kHome}}), " -   -   -", 4, 3},
    {"CtrlBackspaceBlanksTheSeparatorsButTheMaskStillSteers", 3, "12/34/56",
     join({toField(3), {keys::kCtrlBackspace}, typed("1234")}), "12 34", 3, 7},
    {"AltRActsAsLeft", 1, "abc", {keys::kRight, keys::kRight, keys::alt('r')}, "abc", 1, 2},
    {"AltOActsAsDown", 1, std::nullopt, {keys::alt('o')}, "", 2, 1},
    {"Alt8ErasesTheField", 1, "abc", {keys::kRight, keys::alt('8')}, "", 1, 1},
    {"ExtendedScanEightActsAsBackspace",
     1,
     "abc",
     {keys::kRight, keys::kRight, keys::extended(8)},
     "ac",
     1,
     2},
    {"ExtendedScanThirteenActsAsEnter", 1, std::nullopt, {keys::extended(13)}, "", 2, 1},
    {"TabAndEscDoNothing", 1, "abc", {keys::kRight, keys::kTab, keys::kEsc}, "abc", 1, 2},
    {"ASemicolonIsTextNotHelp", 1, std::nullopt, typed(";"), ";", 1, 2},
    {"CharactersOfCodeZeroComeBackAsBlanks", 1, std::string("a\0b\0\0", 5), {}, "a b", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(FieldEditor, EditKeys, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldEditor, KindTwoAcceptsDigitsSpaceDashDotAndSlash) {
  for (char ch : std::string("-./0123456789 ")) {
    SCOPED_TRACE(std::string("typed ") + ch);
    EditorBench bench;
    bench.value(3) = "12/34/56";
    bench.edit(join({toField(3), typed(std::string(1, ch))}));
    EXPECT_EQ(bench.value(3), std::string(1, ch) + "2/34/56");
    EXPECT_EQ(bench.cursorPosition(), 2);
  }
}

TEST(FieldEditor, EachFinishingKeyRaisesAtMostOneFlagAndTrimsEveryValue) {
  struct Case {
    const char* name;
    KeyPress key;
    bool load, clear;
  };
  const Case cases[] = {
      {"Ctrl F10", keys::kCtrlF10, false, false},
      {"Ctrl F5", keys::kCtrlF5, true, false},
      {"Ctrl F8", keys::kCtrlF8, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorBench bench;
    bench.value(7) = "  board  ";
    bench.edit(join({typed("ab c "), toField(3), typed("1")}), c.key);
    EXPECT_EQ(bench.loadRequested, c.load);
    EXPECT_EQ(bench.clearRequested, c.clear);
    for (int f = 1; f <= form::kFieldCount; ++f) {
      std::string expected;
      if (f == 1) expected = "ab c";
      if (f == 3) expected = "1M/DD/YY";
      if (f == 4 || f == 8) expected = " -   -   -";
      if (f == 7) expected = "  board";  // leading blanks stay
      if (f == 17) expected = "YY/MM";
      EXPECT_EQ(bench.value(f), expected) << "field " << f;
    }
    EXPECT_FALSE(bench.pc.video().cursor.visible());
  }
}

// --- What the editor draws ---------------------------------------------------------------

// Every input area with its starting text, light grey on blue, over a screen in 07h.
ScreenBuilder enteredScreen() {
  ScreenBuilder s;
  return testing_support::paintEnteredFields(s);
}

constexpr platform::Cursor kOnFieldOne{3, 15, 6, 7};  // row 4, column 16, underline

TEST(FieldEditorScreen, EntryDrawsEveryFieldInGreyOnBlueAndWaitsOnFieldOne) {
  EditorBench bench;
  bench.value(2) = "12345";                    // longer than its three cells
  bench.pc.video().setCell(3, 62, 'X', 0x07);  // the cell just after the age field
  bench.edit({});
  ScreenBuilder expected = enteredScreen();
  expected.text(4, 60, "123", 0x17).cell(4, 63, 'X', 0x07);
  EXPECT_SCREEN_EQ(bench.lastWait(), expected);
  EXPECT_EQ(bench.lastWait().cursor, kOnFieldOne);
}

TEST(FieldEditorScreen, EditedCellsAreBrightWhiteOnBlueAndStaySoAfterLeaving) {
  EditorBench bench;
  bench.edit(join({typed("ab"), {keys::kDown, keys::kIns}, typed("9"), {keys::kDown}}));
  ScreenBuilder expected = enteredScreen();
  expected.text(4, 16, "ab", 0x1F);
  expected.text(4, 60, "9  ", 0x1F);  // insert writes the whole value
  EXPECT_SCREEN_EQ(bench.lastWait(), expected);
  EXPECT_EQ(bench.lastWait().cursor, (platform::Cursor{4, 16, 0, 7})) << "field 3, block";
}

TEST(FieldEditorScreen, ANewCallDrawsEverythingAgainAndStartsOnFieldOneInOvertype) {
  EditorBench bench;
  bench.edit(join({{keys::kIns}, typed("ab"), {keys::kDown}}));
  bench.edit({});
  ScreenBuilder expected = enteredScreen();
  expected.text(4, 16, "ab", 0x17);
  EXPECT_SCREEN_EQ(bench.lastWait(), expected);
  EXPECT_EQ(bench.lastWait().cursor, kOnFieldOne);
}

TEST(FieldEditorScreen, ATrimmedMaskedValueIsPaddedAgainAndRedrawnWithinItsField) {
  EditorBench bench;
  bench.value(4) = " -   -   -";               // as an earlier call returned it
  bench.pc.video().setCell(4, 68, 'X', 0x07);  // the cell just after the phone field
  bench.edit(join({toField(4), {keys::kEnd}, typed("1234"), {keys::kBackspace}}));
  EXPECT_EQ(bench.value(4), " -   -   -12 4");
  ScreenBuilder expected = enteredScreen();
  expected.text(5, 55, " -   -   -12 4", 0x1F).cell(5, 69, 'X', 0x07);
  EXPECT_SCREEN_EQ(bench.lastWait(), expected);
  EXPECT_EQ(bench.cursorPosition(), 13);
}

TEST(FieldEditorScreen, CtrlBackspaceRewritesTheWholeFieldBlank) {
  EditorBench bench;
  bench.edit(join({toField(3), {keys::kCtrlBackspace}}));
  ScreenBuilder expected = enteredScreen();
  expected.text(5, 17, "        ", 0x1F);
  EXPECT_SCREEN_EQ(bench.lastWait(), expected);
}

// Any mix of keys, refused ones and the help box included: the editor writes only inside
// the fields and every value keeps within its length.
TEST(FieldEditorScreen, RandomKeysNeverWriteOutsideTheFields) {
  const Keys pool = join({typed("aZ09 -./+,;gc"),
                          {keys::kBackspace,
                           keys::kCtrlBackspace,
                           keys::kEnter,
                           keys::kTab,
                           keys::kEsc,
                           kCtrlD,
                           kCtrlE,
                           kCtrlS,
                           kCtrlX,
                           keys::kLeft,
                           keys::kRight,
                           keys::kUp,
                           keys::kDown,
                           keys::kHome,
                           keys::kEnd,
                           keys::kPgUp,
                           keys::kPgDn,
                           keys::kIns,
                           keys::kDel,
                           keys::kF1,
                           keys::alt('r'),
                           keys::alt('o'),
                           keys::alt('8'),
                           keys::extended(8),
                           keys::extended(4),
                           keys::extended(5),
                           keys::extended(13),
                           keys::character(200)}});
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    EditorBench bench;
    for (int r = 0; r < platform::ScreenPage::kRows; ++r)
      for (int c = 0; c < platform::ScreenPage::kColumns; ++c)
        bench.pc.video().setCell(r, c, '.', 0x07);
    Keys script;
    for (int i = 0; i < 400; ++i) script.push_back(pool[pick(random)]);
    script.push_back(keys::character('c'));  // leaves a help box still open
    bench.edit(script);

    const ScreenBuilder outside(0x07, '.');
    platform::ScreenPage actual = bench.pc.video();
    for (const form::Field& f : bench.table) {
      EXPECT_LE(f.value.size(), static_cast<std::size_t>(f.length));
      for (int p = 0; p < f.length; ++p) {
        actual.setCell(f.row - 1, f.column + p - 1, '.', 0x07);
      }
    }
    EXPECT_SCREEN_EQ(actual, outside);
  }
}

}  // namespace
