// SPDX-License-Identifier: MIT
// The draft of unsaved values through a real terminal: the program killed outright, or sent a
// termination signal right after the last key, and started again in the same directory,
// where the RESTORE question brings every value back; and a hang-up while the terminal no
// longer reads still leaves the draft.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/terminal_checks.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The values typed, as xterm sends them: name, age, birth date, voice phone, address.
constexpr const char* kTyped = "Ann Lee\r37\r121175\r15550100142\r12 Harbour Rd";

class DraftInATerminal : public ::testing::Test {
 protected:
  SessionOptions options() const {
    SessionOptions options;
    options.directory = forms.path();
    options.environment.push_back("XDG_STATE_HOME=" + state.path().string());
    return options;
  }

  // The draft the state directory holds, or "" when there is none.
  std::string draft() const {
    const fs::path drafts = state.path() / "nodeapp";
    if (!fs::is_directory(drafts)) return {};
    for (const auto& entry : fs::directory_iterator(drafts)) {
      if (entry.path().extension() != ".draft") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      return bytes.str();
    }
    return {};
  }

  static void openForm(PtySession& session) {
    ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
    ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();
  }

  // Starts the program again in the same directory, answers the RESTORE question with Y and
  // finds every value typed in the form.
  void restoredInANewRun() {
    PtySession session(options());
    openForm(session);
    ASSERT_TRUE(session.waitForText("RESTORE (Y/N): ")) << session.dump();
    EXPECT_TRUE(session.screenContains("Draft of ")) << session.dump();
    session.send("y");
    ASSERT_TRUE(session.waitUntil([&] {
      return !session.screenContains("RESTORE") && session.textAt(3, 15, 7) == "Ann Lee";
    })) << session.dump();
    EXPECT_EQ(session.textAt(3, 59, 2), "37");
    EXPECT_EQ(session.textAt(4, 16, 8), "12/11/75");
    EXPECT_EQ(session.textAt(4, 54, 14), "1-555-010-0142");
    EXPECT_EQ(session.textAt(5, 13, 13), "12 Harbour Rd");
  }

  testing_support::TempDir forms;
  testing_support::TempDir state;
};

TEST_F(DraftInATerminal, KilledOutrightASecondAfterTypingLosesNothing) {
  {
    PtySession session(options());
    openForm(session);
    session.send(kTyped);
    ASSERT_TRUE(session.waitForTextAt(5, 13, "12 Harbour Rd")) << session.dump();
    // Within a second of the last key the draft holds it.
    ASSERT_TRUE(session.waitUntil(
        [&] { return draft().find("ADDRESS: 12 Harbour Rd\r\n") != std::string::npos; }, 5s))
        << draft();
    session.signal(SIGKILL);
    const auto status = session.waitExit();
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
        << describeStatus(status);
  }
  restoredInANewRun();
}

TEST_F(DraftInATerminal, ATerminalThatNoLongerReadsStillLeavesTheDraft) {
  {
    PtySession session(options());
    openForm(session);
    session.send(kTyped);
    ASSERT_TRUE(session.waitForTextAt(5, 13, "12 Harbour Rd")) << session.dump();
    ASSERT_TRUE(holdInWrite(session)) << session.kernelWait();
    session.signal(SIGHUP);
    const auto status = session.waitExitUnread(2s);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP)
        << describeStatus(status);
  }
  EXPECT_NE(draft().find("ADDRESS: 12 Harbour Rd\r\n"), std::string::npos) << draft();
}

class DraftEndedBySignal : public DraftInATerminal, public ::testing::WithParamInterface<int> {};

TEST_P(DraftEndedBySignal, RightAfterTheLastKeyTheDraftHoldsIt) {
  {
    PtySession session(options());
    openForm(session);
    session.send(kTyped);
    session.signal(GetParam());  // at once: the last keys may not even have been read yet
    const auto status = session.waitExit();
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam())
        << describeStatus(status);
    EXPECT_FALSE(session.altScreen()) << "the terminal was given back";
  }
  EXPECT_NE(draft().find("ADDRESS: 12 Harbour Rd\r\n"), std::string::npos) << draft();
  restoredInANewRun();
}

INSTANTIATE_TEST_SUITE_P(Signals, DraftEndedBySignal, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGHUP    ? "Hangup"
                                              : info.param == SIGTERM ? "Terminate"
                                                                      : "Interrupt");
                         });

}  // namespace
}  // namespace e2e
