// SPDX-License-Identifier: MIT
// The main loop: the quit question, the commands that end the editing, and the end of a run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "form/program_parts.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace {

using platform::KeyPress;
using testing_support::HeadlessRun;
using testing_support::passOpening;
using testing_support::quitWithoutSaving;
using testing_support::ScreenBuilder;
namespace keys = platform::keys;

constexpr platform::Cursor kOnFieldOne{3, 15, 6, 7};  // row 4, column 16, underline

// --- The quit question on its own, over a stand-in for the save box -------------------------

struct QuitBench {
  QuitBench() {
    auto& console = run.program.parts().console;
    console.setColour(0, 1);
    console.clearScreen();
    console.locate(3, 5);
    console.setForeground(7);
    console.print("the form beneath");
    under = run.program.parts().pc.video();
    run.program.parts().toolkit.windows.OpenWindow(
        {.top = 10, .left = 20, .height = 6, .width = 25},
        {.attribute = 2, .frameStyle = 4, .shadowKind = 1, .speed = 40});  // as the save box
    saveBox = run.program.parts().pc.video();
  }

  // Whether a presented frame showed `text` at row 16, column 41.
  bool answerShown(std::string_view text) const {
    for (const auto& frame : run.backend.frames()) {
      bool same = true;
      for (std::size_t i = 0; i < text.size(); ++i)
        same = same && frame.screen.character(15, 40 + static_cast<int>(i)) ==
                           static_cast<std::uint8_t>(text[i]);
      if (same) return true;
    }
    return false;
  }

  HeadlessRun run;
  platform::ScreenPage under;
  platform::ScreenPage saveBox;
};

TEST(QuitQuestion, TheBoxAsksOverTheSaveBox) {
  QuitBench b;
  auto& run = b.run;
  run.backend.type(keys::typed("n"));
  run.program.parts().form.ConfirmQuit();

  ScreenBuilder expected(b.saveBox);
  expected.fill(14, 24, 18, 48, ' ', 0x0A).frame(14, 24, 18, 48, 4, 0x0A);
  expected.fill(15, 23, 19, 23, ' ', 0x07).fill(19, 23, 19, 47, ' ', 0x07);  // shadow, left
  expected.text(14, 25, "QUIT Application:", 0x0E);
  expected.text(16, 29, "QUIT (", 0x0F).text(16, 35, "Y/N", 0x8F).text(16, 38, "): ", 0x0F);
  ASSERT_FALSE(run.backend.idleScreens().empty());
  EXPECT_SCREEN_EQ(run.backend.idleScreens().front(), expected);

  // From its middle the box grows three columns a side per step: four steps of 40 units.
  const auto asked = [](const platform::ScreenPage& s) {
    return testing_support::textAt(s, 16, 29, 6) == "QUIT (";
  };
  EXPECT_EQ(testing_support::openingTime(run.backend.frames(), b.saveBox, asked),
            4 * 40 * platform::kShortUnit);
}

TEST(QuitQuestion, OnlyYAndNInEitherCaseAnswerAndBothBoxesClose) {
  struct Case {
    const char* answer;
    bool quit;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
      {"Y", true, "Yes"},
      {"y", true, "Yes"},
      {"N", false, "No"},
      {"n", false, "No"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    QuitBench fresh;
    // Enter, Esc, another letter and the extended key of Alt Y answer nothing.
    fresh.run.backend.type({keys::kEnter, keys::kEsc, keys::character('x'), keys::alt('y')});
    fresh.run.backend.type(keys::typed(c.answer));
    fresh.run.program.parts().form.ConfirmQuit();

    EXPECT_EQ(fresh.run.program.parts().form.quitRequested(), c.quit);
    const auto& waits = fresh.run.backend.idleScreens();
    ASSERT_EQ(waits.size(), 2u) << "one wait for the ignored keys, one for the answer";
    EXPECT_SCREEN_EQ(waits[1], waits[0]);
    EXPECT_TRUE(fresh.answerShown(c.shown));
    EXPECT_SCREEN_EQ(fresh.run.program.parts().pc.video(), fresh.under);
  }
}

TEST(QuitQuestion, KeysTypedDuringTheClosingPauseAreDiscarded) {
  QuitBench b;
  auto& run = b.run;
  // The answer comes at a tick long after the box is open, a key 3 ticks later, within the
  // 12-tick pause.
  run.backend.atTick(100'000, {keys::character('n')});
  run.backend.atTick(100'003, {keys::character('q')});
  run.program.parts().form.ConfirmQuit();
  EXPECT_GE(run.backend.elapsedTicks(), 100'012u) << "the pause lasted its 12 ticks";
  EXPECT_EQ(testing_support::ticksShown(run.backend.frames(),
                                        [](const platform::ScreenPage& s) {
                                          return testing_support::textAt(s, 16, 41, 2) == "No";
                                        }),
            12)
      << "the answer stands for 12 ticks before the boxes close";
  EXPECT_FALSE(run.program.parts().pc.keyWaiting());
}

// --- Whole runs -------------------------------------------------------------------------------

// The screens of the run's waits for the operator; the first editor wait comes after the two
// opening boxes.
constexpr std::size_t kFirstEditorWait = 2;

TEST(MainLoop, NoToSavingAndToQuittingReturnsToTheEditorWithTheTrimmedValues) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type({keys::character('a'), keys::character('b'), keys::kDown, keys::kDown,
                    keys::character('1'), keys::character('2'), keys::kCtrlF10});
  run.backend.type("n");  // save?
  run.backend.type("n");  // quit?
  quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), kFirstEditorWait + 4);
  const platform::ScreenPage& first = waits[kFirstEditorWait];
  const platform::ScreenPage& again = waits[kFirstEditorWait + 3];
  // Both boxes are gone: the form is back with the values drawn afresh in grey on blue.
  ScreenBuilder expected(first);
  expected.text(4, 16, "ab", 0x17).text(5, 17, "12", 0x17);
  EXPECT_SCREEN_EQ(again, expected);
  EXPECT_EQ(again.cursor, kOnFieldOne);

  const auto& fields = run.program.parts().form.fields();
  EXPECT_EQ(fields[0].value, "ab");
  EXPECT_EQ(fields[2].value, "12/DD/YY");
  EXPECT_EQ(fields[3].value, " -   -   -");
  EXPECT_EQ(fields[4].value, "");
}

TEST(MainLoop, YesToSavingAndNoToQuittingComesBackToAResetForm) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type({keys::character('a'), keys::character('b'), keys::kCtrlF10});
  run.backend.type("y");  // save?
  run.backend.type("n");  // quit?
  quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);

  EXPECT_TRUE(std::filesystem::exists(run.directory.path() / "ab9999.APP"));
  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), kFirstEditorWait + 4);
  EXPECT_SCREEN_EQ(waits[kFirstEditorWait + 3], waits[kFirstEditorWait]);
  EXPECT_EQ(waits[kFirstEditorWait + 3].cursor, kOnFieldOne);
  EXPECT_EQ(run.program.parts().form.fields()[0].value, "");
}

TEST(MainLoop, CtrlF8ClearsTheFormWithoutAsking) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type({keys::character('a'), keys::kDown, keys::character('7'), keys::kCtrlF8});
  quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), kFirstEditorWait + 2);
  EXPECT_SCREEN_EQ(waits[kFirstEditorWait + 1], waits[kFirstEditorWait]);
  EXPECT_EQ(run.program.parts().form.fields()[0].value, "");
  EXPECT_EQ(run.program.parts().form.fields()[1].value, "");
  EXPECT_EQ(run.program.parts().form.fields()[2].value, "MM/DD/YY");
}

TEST(MainLoop, KeysTypedDuringTheQuitPauseNeverReachTheForm) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type({keys::character('a'), keys::character('b'), keys::kCtrlF10});
  run.backend.type("n");  // save?
  // With the script's steps used up, the rest comes at ticks far beyond the boxes' effects:
  // the quit answer, two keys within its 12-tick pause, then the way out.
  run.backend.atTick(100'000, {keys::character('n')});
  run.backend.atTick(100'003, {keys::character('q'), keys::character('q')});
  run.backend.atTick(101'000, {keys::kCtrlF10});
  run.backend.atTick(102'000, {keys::character('n')});
  run.backend.atTick(103'000, {keys::character('y')});
  run.backend.atTick(104'000, {keys::character('c')});
  run.backend.atTick(105'000, {keys::character('c')});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.program.parts().form.fields()[0].value, "ab");
}

TEST(MainLoop, YesToQuittingEndsWithExitCodeZeroOnAScreenClearedGreyOnBlack) {
  HeadlessRun run;
  passOpening(run);
  quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.backend.stepsLeft(), 0u) << "both closing boxes waited for their C";
  EXPECT_SCREEN_EQ(run.program.parts().pc.video(), ScreenBuilder(0x07));
}

}  // namespace
