// SPDX-License-Identifier: MIT
// One whole run as the operator lives it: the opening sequence, the form filled in and saved,
// the closing sequence and the exit code, with the screen checked at every phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/headless/screen_text.h"
#include "form/contact_texts.h"
#include "form/program_parts.h"
#include "golden_screens.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/golden_screen.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace {

using platform::KeyPress;
using platform::ScreenPage;
using testing_support::fillFields;
using testing_support::operator+;
using golden_screens::golden;
using golden_screens::kBlue;
using testing_support::HeadlessRun;
using testing_support::ScreenBuilder;
using testing_support::textAt;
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
  EXPECT_GOLDEN_SCREEN(waits[0], golden("submission_box"));
  EXPECT_GOLDEN_SCREEN(waits[1], golden("payment_box"));
  // The empty form, which hides the diagonal completely; the save question over it filled.
  EXPECT_GOLDEN_SCREEN(waits[2], golden("form"));
  EXPECT_GOLDEN_SCREEN(waits[3], golden("save_question"));
  // The quit question over the save box, which says the file is saved.
  EXPECT_GOLDEN_SCREEN(waits[4], golden("quit_question"));
  // Closing: the form's frame gone, the same two boxes over the diagonal it hid.
  EXPECT_GOLDEN_SCREEN(waits[5], golden("submission_box"));
  EXPECT_GOLDEN_SCREEN(waits[6], golden("payment_box"));

  // The credits over the diagonal (the first frame to show the box's last line), then a
  // screen cleared in light grey on black, the last one shown, so the terminal is left blank.
  const auto& frames = run.backend.frames();
  const auto credits = std::find_if(frames.begin(), frames.end(), [](const auto& frame) {
    return textAt(frame.screen, 15, 35, form::contact::kAuthorPostalCode.size()) ==
           form::contact::kAuthorPostalCode;
  });
  ASSERT_NE(credits, frames.end());
  EXPECT_GOLDEN_SCREEN(credits->screen, golden("credits_box"));
  EXPECT_SCREEN_EQ(run.program.parts().pc.video(), ScreenBuilder(0x07));
  ASSERT_FALSE(frames.empty());
  EXPECT_SCREEN_EQ(frames.back().screen, ScreenBuilder(0x07));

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
