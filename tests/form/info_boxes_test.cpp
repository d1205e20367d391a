// SPDX-License-Identifier: MIT
// The opening animation and the information boxes: their screens cell by cell, their timing
// on the virtual clock, and the keys that close them.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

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
using platform::kTick;
using platform::ScreenPage;
using testing_support::HeadlessRun;
using testing_support::ScreenBuilder;
namespace contact = form::contact;
using golden_screens::golden;
using golden_screens::kBlue;
using golden_screens::kBrightName;
namespace keys = platform::keys;

bool shows(const ScreenPage& screen, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (screen.character(row - 1, column - 1 + static_cast<int>(i)) !=
        static_cast<std::uint8_t>(text[i]))
      return false;
  return true;
}

std::uint32_t tickOf(platform::Time t) {
  return static_cast<std::uint32_t>(t / kTick);
}

// The presented frames with repeats of the same screen left out: what the operator saw
// change, and when.
std::vector<platform::headless::Frame> distinctFrames(
    const std::vector<platform::headless::Frame>& frames) {
  std::vector<platform::headless::Frame> out;
  for (const auto& f : frames)
    if (out.empty() || !(out.back().screen == f.screen)) out.push_back(f);
  return out;
}

// The first frame for which `pred` holds, and the first one after it that differs.
struct Span {
  const platform::headless::Frame* first = nullptr;
  const platform::headless::Frame* next = nullptr;
};
Span spanWhere(const std::vector<platform::headless::Frame>& frames,
               const std::function<bool(const ScreenPage&)>& pred) {
  Span span;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!pred(frames[i].screen)) continue;
    span.first = &frames[i];
    if (i + 1 < frames.size()) span.next = &frames[i + 1];
    break;
  }
  return span;
}

// The program's screen as StartUp leaves it before the opening sequence: blue, with the
// colour black on blue.
class InfoBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    console().locate(1, 1);
    console().setColour(0, 1);
    console().clearScreen();
  }
  platform::Console& console() { return run.program.parts().console; }
  form::Form& form() { return run.program.parts().form; }
  const platform::VideoMemory& video() { return run.program.parts().pc.video(); }
  std::vector<platform::headless::Frame> frames() { return distinctFrames(run.backend.frames()); }

  HeadlessRun run;
};

TEST_F(InfoBoxes, IntroLeavesTheNameDownTheDiagonalAndTheColourBlackOnBlue) {
  form().ShowIntro();
  EXPECT_GOLDEN_SCREEN(video(), golden("intro"));
  EXPECT_EQ(console().attribute(), kBlue) << "foreground 0, background 1";
}

TEST_F(InfoBoxes, IntroDrawsTheDiagonalThenRunsABrightCopyDownAndBackUpInEightyTicks) {
  form().ShowIntro();
  EXPECT_EQ(run.backend.elapsedTicks(), 80u);

  // 21 steps drawing the diagonal, 21 with the bright copy going down, 20 going back up,
  // then the closing pause: one tick per step.
  std::vector<int> brightRows;
  for (int i = 3; i <= 23; ++i) brightRows.push_back(0);
  for (int i = 3; i <= 23; ++i) brightRows.push_back(i);
  for (int i = 22; i >= 3; --i) brightRows.push_back(i);
  brightRows.push_back(0);

  const auto seen = frames();
  ASSERT_EQ(seen.size(), brightRows.size());
  for (std::size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    EXPECT_EQ(tickOf(seen[k].at), k);
    ScreenBuilder expected(kBlue);
    const int lastRow = k < 21 ? 3 + static_cast<int>(k) : 23;
    for (int i = 3; i <= lastRow; ++i)
      expected.text(i, 2 * i + 1, "Brenwold", i == brightRows[k] ? kBrightName : kBlue);
    EXPECT_SCREEN_EQ(seen[k].screen, expected);
  }
}

TEST_F(InfoBoxes, SubmissionBoxOverTheIntroWaitsEighteenTicksBeforeContinue) {
  form().ShowIntro();
  run.backend.clearFrames();
  run.backend.type("c");
  form().ShowSubmissionBox();

  ASSERT_EQ(run.backend.idleScreens().size(), 1u);
  EXPECT_GOLDEN_SCREEN(run.backend.idleScreens()[0], golden("submission_box"));

  const auto seen = frames();
  const Span filled = spanWhere(
      seen, [](const ScreenPage& s) { return shows(s, 14, 27, contact::kOtherNetworkNode); });
  ASSERT_TRUE(filled.first && filled.next);
  EXPECT_FALSE(shows(filled.first->screen, 16, 30, "(C)ontinue"));
  EXPECT_TRUE(shows(filled.next->screen, 16, 30, "(C)ontinue"));
  EXPECT_EQ(tickOf(filled.next->at) - tickOf(filled.first->at), 18u);
}

TEST_F(InfoBoxes, PaymentBoxOverBothAndClosingThemRestoresTheIntro) {
  form().ShowIntro();
  run.backend.type("c");
  form().ShowSubmissionBox();
  run.backend.clearFrames();
  run.backend.type("c");
  form().ShowPaymentBox();

  ASSERT_EQ(run.backend.idleScreens().size(), 2u);
  EXPECT_GOLDEN_SCREEN(run.backend.idleScreens()[1], golden("payment_box"));

  const auto seen = frames();
  const Span filled = spanWhere(
      seen, [](const ScreenPage& s) { return shows(s, 19, 38, contact::kCountryAndPostalCode); });
  ASSERT_TRUE(filled.first && filled.next);
  EXPECT_TRUE(shows(filled.next->screen, 21, 40, "(C)ontinue"));
  EXPECT_EQ(tickOf(filled.next->at) - tickOf(filled.first->at), 18u);

  run.program.parts().toolkit.windows.CloseWindow(-1);
  EXPECT_GOLDEN_SCREEN(video(), golden("submission_box"));
  run.program.parts().toolkit.windows.CloseWindow(-1);
  EXPECT_GOLDEN_SCREEN(video(), golden("intro"));
}

TEST_F(InfoBoxes, CreditsStayFiftyFourTicksAndCloseThemselves) {
  form().ShowIntro();
  const ScreenPage intro = video();
  run.backend.clearFrames();
  form().ShowCredits();

  const auto seen = frames();
  const Span shown = spanWhere(
      seen, [](const ScreenPage& s) { return shows(s, 15, 35, contact::kAuthorPostalCode); });
  ASSERT_TRUE(shown.first && shown.next);
  EXPECT_GOLDEN_SCREEN(shown.first->screen, golden("credits_box"));
  EXPECT_EQ(tickOf(shown.next->at) - tickOf(shown.first->at), 54u);
  // From its middle, column 39, the box grows three columns a side per step until it reaches
  // column 64: nine steps of 60 units.
  EXPECT_EQ(testing_support::openingTime(
                run.backend.frames(), intro,
                [](const ScreenPage& s) { return shows(s, 15, 35, contact::kAuthorPostalCode); }),
            9 * 60 * platform::kShortUnit);

  EXPECT_GOLDEN_SCREEN(video(), golden("intro"));
  EXPECT_TRUE(run.backend.idleScreens().empty()) << "the credits wait for no key";
}

// Which box, and the key that finally continues.
struct ContinueCase {
  const char* name;
  void (form::Form::*show)();
  char key;
};
void PrintTo(const ContinueCase& c, std::ostream* os) {
  *os << c.name;
}

class ContinueKey : public InfoBoxes, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueKey, KeysTypedWhileTheBoxFillsAreDiscardedAndOnlyCContinues) {
  const ContinueCase& c = GetParam();
  // Typed while the box opens and pauses: discarded before the wait begins.
  run.backend.atTick(2, keys::typed("cC"));
  run.backend.atTick(12, keys::typed("cC"));
  // At the wait: keys that do not continue, Alt C among them (its scan code is C's key).
  run.backend.type(
      {keys::kEnter, keys::kEsc, keys::character('x'), keys::alt('c'), keys::functionKey(3)});
  run.backend.type(std::vector<KeyPress>{keys::character(static_cast<std::uint8_t>(c.key))});

  (form().*c.show)();

  EXPECT_EQ(run.backend.stepsLeft(), 0u);
  EXPECT_EQ(run.backend.idleScreens().size(), 2u) << "the box waited until the C key came";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ContinueKey,
    ::testing::Values(ContinueCase{"SubmissionLower", &form::Form::ShowSubmissionBox, 'c'},
                      ContinueCase{"SubmissionUpper", &form::Form::ShowSubmissionBox, 'C'},
                      ContinueCase{"PaymentLower", &form::Form::ShowPaymentBox, 'c'},
                      ContinueCase{"PaymentUpper", &form::Form::ShowPaymentBox, 'C'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
