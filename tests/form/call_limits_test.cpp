// SPDX-License-Identifier: MIT
// A board's limits on the virtual clock: the warning a minute before the caller's time or the
// idle limit runs out, in a box over whatever is on the screen, the key that only takes it
// away, and the end; and "Your Name" filled in with the caller's name.

#include "form/call_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backends/headless/headless_backend.h"
#include "form/program.h"
#include "form/program_parts.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using form::CallLimits;
using form::LimitedBackend;
using platform::InputEvents;
using platform::KeyPress;
using platform::ScreenPage;
using platform::Shutdown;
using platform::Time;
using platform::headless::HeadlessBackend;
using testing_support::textAt;

const KeyPress kA = platform::keys::character('a');

// Whether a row of the screen (from 1) holds `text`.
bool rowHolds(const ScreenPage& screen, int row, std::string_view text) {
  return textAt(screen, row, 1, 80).find(text) != std::string::npos;
}

// A screen with a word on it, as the program might have it.
ScreenPage someScreen() {
  ScreenPage page;
  for (int column = 0; column < 80; ++column) page.setCell(11, column, 'x', 0x17);
  return page;
}

// The program waiting for a key, over and over, until the run ends; when it ended and how.
struct Ending {
  Time at;
  int exitCode;
  ScreenPage screen;
};
Ending waitForKeysUntilTheEnd(HeadlessBackend& backend, LimitedBackend& limited,
                              InputEvents* keys = nullptr) {
  limited.present(someScreen());
  try {
    for (;;) {
      InputEvents events = limited.waitInput(std::nullopt);
      if (keys) keys->insert(keys->end(), events.begin(), events.end());
    }
  } catch (const Shutdown& end) {
    return {backend.now(), end.exitCode, backend.screen()};
  }
}

TEST(CallLimits, TheCallersTimeWarnsAMinuteBeforeAndEndsTheRun) {
  HeadlessBackend backend;
  LimitedBackend limited(backend, CallLimits{.timeLeft = 5min, .idle = std::nullopt});
  backend.at(4min + 30s, {kA});  // takes the warning away, and only that
  backend.at(4min + 40s, {kA});  // typed as usual
  InputEvents keys;
  const Ending end = waitForKeysUntilTheEnd(backend, limited, &keys);
  EXPECT_EQ(end.at, 5min);
  EXPECT_EQ(end.exitCode, form::kLimitExitCode);
  EXPECT_EQ(keys, InputEvents{kA});
  EXPECT_TRUE(rowHolds(end.screen, 10, "\xC9\xCD\xCD")) << "the box's frame";
  EXPECT_TRUE(rowHolds(end.screen, 10, " Time is up "));
  EXPECT_TRUE(rowHolds(end.screen, 12, "Your time on the board is up."));

  // The warning came at 4 minutes over the program's screen, which is back once it is gone.
  bool warned = false;
  for (const auto& frame : backend.frames()) {
    if (rowHolds(frame.screen, 12, "Your time on the board ends in a minute:")) {
      warned = true;
      EXPECT_EQ(frame.at, 4min);
      EXPECT_TRUE(rowHolds(frame.screen, 13, "save now with Ctrl F10. Any key: go on."));
      EXPECT_EQ(textAt(frame.screen, 12, 1, 15), "xxxxxxxxxxxxxxx") << "beside the box";
      EXPECT_FALSE(frame.screen.cursor.visible());
    }
  }
  EXPECT_TRUE(warned);
  const auto& frames = backend.frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[frames.size() - 2].screen, someScreen()) << "the box taken away by the key";
}

TEST(CallLimits, TheIdleLimitCountsFromTheLastKey) {
  HeadlessBackend backend;
  LimitedBackend limited(backend, CallLimits{.timeLeft = std::nullopt, .idle = 10min});
  backend.at(3min, {kA});
  backend.at(12min + 30s, {kA});  // during the warning (at 12 min): taken away, and counted
  const Ending end = waitForKeysUntilTheEnd(backend, limited);
  EXPECT_EQ(end.at, 12min + 30s + 10min);
  EXPECT_EQ(end.exitCode, form::kLimitExitCode);
  EXPECT_TRUE(rowHolds(end.screen, 10, " No key "));
  EXPECT_TRUE(rowHolds(end.screen, 12, "No key for 10 minutes: the form"));
  EXPECT_TRUE(rowHolds(end.screen, 13, "closes and keeps what you typed."));
  int warnings = 0;
  for (const auto& frame : backend.frames())
    if (rowHolds(frame.screen, 12, "No key for 9 minutes: the form")) ++warnings;
  EXPECT_EQ(warnings, 2) << "at 12 minutes, and 9 minutes after the key that took it away";
}

TEST(CallLimits, TheProgramsOwnWaitsForTimeEndOnTime) {
  HeadlessBackend backend;
  LimitedBackend limited(backend, CallLimits{.timeLeft = 5min, .idle = 10min});
  limited.present(someScreen());
  EXPECT_EQ(limited.waitInput(30s), InputEvents{});
  EXPECT_EQ(backend.now(), 30s);
  EXPECT_EQ(limited.waitInput(30s), InputEvents{}) << "a deadline passed: back at once";
  EXPECT_EQ(backend.now(), 30s);
}

// The whole program: the caller opens the form, types, and is warned and ended by the clock
// with what they typed still on the screen under the last box.
TEST(CallLimits, AWholeRunEndsAtTheCallersTimeAtTheForm) {
  const testing_support::TempDir directory;
  HeadlessBackend backend;
  LimitedBackend limited(backend, CallLimits{.timeLeft = 6min, .idle = 10min});
  form::Program program(limited, directory.path());
  program.parts().form.setCallerName("Anne\x07 Lindqvist");
  backend.at(60s, {platform::keys::character('c')});
  backend.at(120s, {platform::keys::character('c')});
  backend.at(180s, {platform::keys::kEnd, platform::keys::character('!')});
  try {
    program.run();
    ADD_FAILURE() << "the run went on past the caller's time";
  } catch (const Shutdown& end) {
    EXPECT_EQ(end.exitCode, form::kLimitExitCode);
  }
  EXPECT_EQ(backend.now(), 6min);
  EXPECT_EQ(textAt(backend.screen(), 4, 16, 15), "Anne Lindqvist!");
  EXPECT_TRUE(rowHolds(backend.screen(), 10, " Time is up "));
}

TEST(CallerName, YourNameStartsOutAsTheCallersName) {
  testing_support::HeadlessRun run;
  run.program.parts().form.setCallerName("  Ray Kowalski-Nowakowski of Gdansk, PL");
  testing_support::passOpening(run);
  testing_support::quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);
  // The first look at the form: the name cut to the field's 30 cells, the blanks before it gone.
  ASSERT_GE(run.backend.idleScreens().size(), 3u);
  EXPECT_EQ(textAt(run.backend.idleScreens()[2], 4, 16, 31), "Ray Kowalski-Nowakowski of Gda ");
}

}  // namespace
