// SPDX-License-Identifier: MIT
// The form's screen as the operator first sees it, cell by cell.

#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace {

using platform::keys::kCtrlF10;
using testing_support::HeadlessRun;
using testing_support::ScreenBuilder;

// The screen of the form with its fields drawn, built from the form's layout.
ScreenBuilder formScreen() {
  ScreenBuilder s(0x10);  // the blue screen under everything
  s.fill(2, 3, 23, 77, ' ', 0x03);
  s.frame(2, 3, 23, 77, 2, 0x03);
  s.fill(3, 78, 24, 78, ' ', 0x07);  // solid shadow, right
  s.fill(24, 4, 24, 78, ' ', 0x07);  // and below
  s.text(2, 26, "Tovaro Node Application Form", 0x4B);
  const struct {
    int row, column;
    const char* text;
  } labels[] = {
      {4, 5, "Your Name:"},
      {4, 50, "Your Age:"},
      {5, 5, "Birth Date:"},
      {5, 35, "Voice Phone Number:"},
      {6, 5, "Address:"},
      {9, 17, "BBS Name:"},
      {10, 9, "BBS Phone Number:"},
      {11, 5, "Current BBS Software:"},
      {12, 13, "BBS Map Name:"},
      {13, 10, "Mailer:"},
      {13, 35, "Crash Mail Support:"},
      {14, 5, "Modem Brand:"},
      {14, 43, "MAX Baud Rate:"},
      {15, 41, "MNP Support:"},
      {16, 5, "Hours Of Operation:"},
      {17, 5, "System Has Been Running:"},
      {17, 43, "Approx. Number of Users:"},
      {19, 5, "Are you applying to be a HUB:"},
      {20, 5, "If NO, What is your HUB's Tovaro Address:"},
      {21, 5, "Other Network Address:"},
      {13, 59, "YES/NO"},
      {15, 58, "YES/NO"},
      {19, 39, "YES/NO"},
  };
  for (const auto& l : labels) s.text(l.row, l.column, l.text, 0x07);
  s.text(2, 5, " F1 for help ", 0x0E);
  s.text(23, 53, " Ctrl F10 to quit/save ", 0x0E);
  // The input areas, as the editor draws them on entry.
  testing_support::paintEnteredFields(s);
  return s;
}

TEST(StartUp, TheFormAppearsCellForCellWithTheCursorOnTheFirstField) {
  HeadlessRun run;
  run.backend.type("c");  // the submission box
  run.backend.type("c");  // the payment box
  run.backend.type(kCtrlF10);
  run.backend.type("n");  // do not save
  run.backend.type("y");  // quit
  run.backend.type("c");
  run.backend.type("c");
  EXPECT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 3u);
  const platform::ScreenPage& form = waits[2];
  EXPECT_SCREEN_EQ(form, formScreen());
  EXPECT_EQ(form.cursor, (platform::Cursor{3, 15, 6, 7})) << "row 4, column 16, underline";
}

}  // namespace
