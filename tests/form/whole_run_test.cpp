// One whole run as the operator lives it: the opening sequence, the form filled in and saved,
// the closing sequence and the exit code, with the screen checked at every phase.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opening_screens.h"
#include "platform/headless/screen_text.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace {

using platform::KeyPress;
using platform::ScreenPage;
using testing_support::fillFields;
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

  // The product: the file under the name the form gives.
  const std::string file = run.directory.read("Ann0142.APP");
  const std::string start =
      "NAME: Ann Lee\r\nAGE: 37\r\nBIRTH DATA: 12/11/75\r\nVOICE PHONE: 1-555-010-0142\r\n";
  EXPECT_EQ(file.substr(0, start.size()), start);
  EXPECT_TRUE(file.ends_with("\r\nOTHER ADDRESS: \r\n"));
}

}  // namespace
