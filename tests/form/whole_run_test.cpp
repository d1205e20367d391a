// SPDX-License-Identifier: MIT
// One whole run as the operator lives it: the opening sequence, the form filled in and saved,
// the closing sequence and the exit code, with the screen checked at every phase.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opening_screens.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/screen_text.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace {

using platform::KeyPress;
using platform::ScreenPage;
using testing_support::fillFields;
using testing_support::operator+;
using testing_support::HeadlessRun;
using testing_support::ScreenBuilder;
using testing_support::textAt;
using namespace opening_screens;
namespace keys = platform::keys;

TEST(WholeRun, OpeningSequenceFormFilledAndSavedClosingSequenceExitCodeZero) {
  HeadlessRun run;
  run.backend.type("c");  // the submission box
  run.backend.type("C");  // the payment box
  std::vector<KeyPress> filling = fillFields({"Ann Lee", "37", "121175", "15550100142"});
  filling.push_back(keys::kCtrlF10);
  run.backend.type(filling);
  run.backend.type("y");  // save
  run.backend.type("y");  // quit
  run.backend.type("c");
  run.backend.type("c");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.backend.stepsLeft(), 0u);

  const auto& waits = run.backend.idleScreens();
  ASSERT_EQ(waits.size(), 7u);

  // Opening: the two boxes over the intro's diagonal.
  EXPECT_SCREEN_EQ(waits[0], withSubmissionBox(introScreen()));
  EXPECT_SCREEN_EQ(waits[1], withPaymentBox(withSubmissionBox(introScreen())));

  // The form hides the diagonal completely.
  const ScreenPage& form = waits[2];
  EXPECT_EQ(textAt(form, 2, 26, 28), "Tovaro Node Application Form");
  for (int row = 3; row <= 23; ++row)
    EXPECT_EQ(platform::rowBytes(form, row - 1).find("Brenwold"), std::string::npos) << row;

  // The save question over the filled form.
  const ScreenPage& save = waits[3];
  EXPECT_EQ(textAt(save, 4, 16, 7), "Ann Lee");
  EXPECT_EQ(textAt(save, 5, 17, 8), "12/11/75");
  EXPECT_EQ(textAt(save, 5, 55, 14), "1-555-010-0142");
  EXPECT_EQ(textAt(save, 10, 21, 17), "SAVE Application:");
  EXPECT_EQ(textAt(save, 12, 25, 12), "SAVE (Y/N): ");
  EXPECT_EQ(save.attribute(11, 30), 0x8F) << "Y/N blinks";

  // The quit question over the save box, which says the file is saved.
  const ScreenPage& quit = waits[4];
  EXPECT_EQ(textAt(quit, 12, 37, 3), "Yes");
  EXPECT_EQ(textAt(quit, 14, 25, 17), "QUIT Application:");

  // Closing: the form's frame gone, the same two boxes over the diagonal it hid.
  EXPECT_SCREEN_EQ(waits[5], withSubmissionBox(introScreen()));
  EXPECT_SCREEN_EQ(waits[6], withPaymentBox(withSubmissionBox(introScreen())));

  // The credits over the diagonal, then a screen cleared in light grey on black.
  bool creditsShown = false;
  for (const auto& frame : run.backend.frames())
    creditsShown = creditsShown || SameCells(frame.screen, withCreditsBox(introScreen()));
  EXPECT_TRUE(creditsShown);
  EXPECT_SCREEN_EQ(run.program.pc.video(), ScreenBuilder(0x07));
  // That cleared screen is the last one shown, so the terminal is left blank.
  ASSERT_FALSE(run.backend.frames().empty());
  EXPECT_SCREEN_EQ(run.backend.frames().back().screen, ScreenBuilder(0x07));

  // The product: the file under the name the form gives.
  const std::string file = run.directory.read("Ann0142.APP");
  const std::string start =
      "NAME: Ann Lee\r\nAGE: 37\r\nBIRTH DATA: 12/11/75\r\nVOICE PHONE: 1-555-010-0142\r\n";
  EXPECT_EQ(file.substr(0, start.size()), start);
  EXPECT_TRUE(file.ends_with("\r\nOTHER ADDRESS: \r\n"));
}

// A 24-row terminal shows rows 1 to 24 and leaves out row 25, which no screen of the program
// draws on: in every frame of a run through every screen (the opening, the form, the message
// box, the keyboard help, the save and quit boxes, the pick list, the closing) it holds only
// blanks in the colour the screen was cleared to, blue until the closing clear's light grey.
// No frame puts the cursor there either.
TEST(WholeRun, TheBottomRowHoldsOnlyBackgroundInEveryFrame) {
  HeadlessRun run;
  testing_support::passOpening(run);
  run.backend.type(keys::kCtrlF5);  // no application file yet: the message box
  run.backend.type(keys::kEnter);
  run.backend.type(keys::kF1);
  run.backend.type("c");
  run.backend.type(fillFields({"Ann Lee", "37", "121175", "15550100142"}) +
                   std::vector<KeyPress>{keys::kCtrlF10});
  run.backend.type("y");  // saved
  run.backend.type("n");  // not quitting
  run.backend.type(fillFields({"Bo Kim", "40", "010180", "15550100199"}) +
                   std::vector<KeyPress>{keys::kCtrlF10});
  run.backend.type("y");
  run.backend.type("n");
  run.backend.type(keys::kCtrlF5);  // the pick list with the two saved files
  run.backend.type(keys::kEsc);
  testing_support::quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);
  ASSERT_EQ(run.backend.stepsLeft(), 0u);

  const auto& frames = run.backend.frames();
  const auto shows = [&](std::string_view text) {
    for (const platform::headless::Frame& frame : frames)
      for (int row = 0; row < ScreenPage::kRows; ++row)
        if (platform::rowBytes(frame.screen, row).find(text) != std::string::npos) return true;
    return false;
  };
  for (const char* text : {"Brenwold", "Error", "KEYBOARD HELP",
                           "SAVE Application:", "QUIT Application:", "ANN0142.APP", "Coding by:"})
    EXPECT_TRUE(shows(text)) << "the run never showed " << text;

  constexpr int kBottom = ScreenPage::kRows - 1;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ScreenPage& screen = frames[i].screen;
    const std::uint8_t background = i + 1 < frames.size() ? kBlue : 0x07;
    for (int column = 0; column < ScreenPage::kColumns; ++column) {
      ASSERT_EQ(screen.character(kBottom, column), ' ') << "frame " << i << ", column " << column;
      ASSERT_EQ(screen.attribute(kBottom, column), background)
          << "frame " << i << ", column " << column;
    }
    EXPECT_FALSE(screen.cursor.visible() && screen.cursor.row == kBottom) << "frame " << i;
  }
}

}  // namespace
