// SPDX-License-Identifier: MIT
// The keyboard help box of the field editor, over the fields and gone again.

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "support/form_script.h"
#include "support/screen_compare.h"

namespace {

using editor_testing::EditorBench;
using editor_testing::join;
using editor_testing::toField;
using editor_testing::typed;
using testing_support::ScreenBuilder;
namespace keys = platform::keys;

TEST(FieldEditorHelp, F1ShowsTheBoxAndCResumesOnTheSameCellInTheSameMode) {
  EditorBench bench;
  bench.value(3) = "12/34/56";
  bench.backend.type(join({toField(3), {keys::kIns, keys::kRight, keys::kRight}}));
  bench.backend.type(keys::kF1);
  bench.backend.type(join({typed("x"), {keys::kEnter, keys::kCtrlF10}, typed("c")}));
  bench.backend.type(keys::kCtrlF10);
  bench.run();

  const auto& waits = bench.backend.idleScreens();
  ASSERT_EQ(waits.size(), 4u);
  const platform::ScreenPage& before = waits[1];
  const platform::ScreenPage& help = waits[2];
  const platform::ScreenPage& after = waits[3];

  ScreenBuilder expected(before);
  expected.fill(3, 20, 18, 59, ' ', 0x0E).frame(3, 20, 18, 59, 1, 0x0E);
  expected.fill(4, 60, 19, 60, ' ', 0x07).fill(19, 21, 19, 60, ' ', 0x07);  // shadow
  expected.text(4, 22, "KEYBOARD HELP", 0x0F);
  // clang-format off
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {6, "PgUp/PgDn - first/last field"},
      {7, "Home/End - Begin/End of field"},
      {8, "Arrow Up/Dn - Prev/Next field"},
      {9, "Insert - Toggle insert/overtype"},
      {11, "Ctrl Backspace - Erase field"},
      {12, "Ctrl F8 - Clear all fields"},
      {13, "Ctrl F5 - Load application"},
      {14, "Ctrl F10 - quit/save"},
      {16, "No F-keys? Ctrl F, then 1/5/8/0"},
  };
  // clang-format on
  for (const auto& l : lines) expected.text(l.row, 22, l.text, 0x07);
  expected.text(18, 35, "(C)ontinue", 0x8E);
  EXPECT_SCREEN_EQ(help, expected);
  EXPECT_FALSE(help.cursor.visible());
  // At the default speed of 20 units a step, eight steps take the box from its middle row,
  // row 10, down to row 18.
  EXPECT_EQ(testing_support::openingTime(bench.backend.frames(), before,
                                         [](const platform::ScreenPage& s) {
                                           return testing_support::textAt(s, 18, 35, 10) ==
                                                  "(C)ontinue";
                                         }),
            8 * 20 * platform::kShortUnit);

  // Enter and Ctrl F10 went to the help box, not to the fields.
  EXPECT_SCREEN_EQ(after, before);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.cursor, (platform::Cursor{4, 19, 0, 7})) << "date position 4, block";
  EXPECT_EQ(bench.value(3), "12/34/56");
}

// The box names a fallback for terminals without the F-keys: Ctrl F and a digit, as the
// terminal sends them.
TEST(FieldEditorHelp, TheFallbackKeysItNamesWorkFromTerminalBytes) {
  EditorBench bench;
  bench.backend.typeBytes(
      "\x06"
      "1");
  bench.backend.type(typed("c"));
  bench.backend.typeBytes(
      "\x06"
      "0");
  bench.run();
  const auto& waits = bench.backend.idleScreens();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[1].character(3, 21), 'K') << "KEYBOARD HELP at row 4, column 22";
  EXPECT_FALSE(bench.loadRequested || bench.clearRequested) << "Ctrl F, 0 is Ctrl F10";

  struct Case {
    const char* bytes;
    bool load, clear;
  };
  for (const Case& c : {Case{"\x06"
                             "5",
                             true, false},
                        Case{"\x06"
                             "8",
                             false, true}}) {
    SCOPED_TRACE(c.bytes + 1);
    EditorBench other;
    other.backend.typeBytes(c.bytes);
    other.run();
    EXPECT_EQ(other.loadRequested, c.load);
    EXPECT_EQ(other.clearRequested, c.clear);
  }
}

}  // namespace
