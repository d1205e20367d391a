// SPDX-License-Identifier: MIT
// The application file through a real terminal: a form typed with the bytes xterm sends,
// saved, loaded back through the pick list, saved over, refused, and a file far too large.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kCtrlF10 = "\x1b[21;5~";  // as xterm sends them
constexpr const char* kCtrlF5 = "\x1b[15;5~";
constexpr const char* kCtrlBackspace = "\x08";

namespace fs = std::filesystem;

std::set<std::string> filesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The intro and the opening boxes, up to the form.
void openForm(PtySession& session) {
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();
}

// Ctrl F10 and "y": the save question answered yes.
void saveYes(PtySession& session) {
  session.send(kCtrlF10);
  ASSERT_TRUE(session.waitForTextAt(11, 24, "SAVE (Y/N): ")) << session.dump();
  session.send("y");
}

// The error box's message, then Enter: back in the editor with the save box gone and no
// quit question.
void failedSaveBackInTheForm(PtySession& session, std::string_view message) {
  ASSERT_TRUE(session.waitForTextAt(10, 19, message)) << session.dump();
  session.send("\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return !session.screenContains("SAVE (Y/N)") && session.cursorVisible();
  })) << session.dump();
  EXPECT_FALSE(session.waitForText("QUIT (Y/N)", 300ms)) << session.dump();
  EXPECT_FALSE(session.waitExit(10ms).has_value());
}

TEST(ApplicationFileInATerminal, SavedFileHasItsBytesAndLoadsBackIntoTheForm) {
  testing_support::TempDir directory;
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);

  openForm(session);

  // Name, age, birth date, voice phone; then save and stay.
  session.send("Ann Lee\r37\r121175\r15550100142");
  ASSERT_TRUE(session.waitForTextAt(4, 54, "1-555-010-0142")) << session.dump();
  session.send(kCtrlF10);
  ASSERT_TRUE(session.waitForTextAt(11, 24, "SAVE (Y/N): ")) << session.dump();
  session.send("y");
  ASSERT_TRUE(session.waitForTextAt(15, 28, "QUIT (Y/N): ")) << session.dump();
  session.send("n");
  // The editor is back with the form reset.
  ASSERT_TRUE(session.waitForTextAt(4, 16, "MM/DD/YY")) << session.dump();

  const std::string file = directory.read("Ann0142.APP");
  const std::string start =
      "NAME: Ann Lee\r\nAGE: 37\r\nBIRTH DATA: 12/11/75\r\nVOICE PHONE: 1-555-010-0142\r\n"
      "ADDRESS: \r\n         \r\n\r\nBBS NAME: \r\nBBS PHONE:  -   -   -\r\n";
  EXPECT_EQ(file.substr(0, start.size()), start);
  EXPECT_TRUE(
      file.ends_with("\r\nSYSTEM RUNNING: YY/MM\r\nUSERS: \r\nAPPLY FOR HUB: \r\n"
                     "HUB TOVARO ADDRESS: \r\nOTHER ADDRESS: \r\n"));

  // Ctrl F5: the only application file loads at once and the editor shows it.
  session.send(kCtrlF5);
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Ann Lee")) << session.dump();
  EXPECT_EQ(session.textAt(3, 59, 2), "37");
  EXPECT_EQ(session.textAt(4, 16, 8), "12/11/75");
  EXPECT_EQ(session.textAt(4, 54, 14), "1-555-010-0142");

  const auto status = saveAndQuit(session, 'n');
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status) << session.dump();
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(ApplicationFileInATerminal, RefusedAndFailedSavesGoBackToTheFormWithEveryValue) {
  testing_support::TempDir directory;
  fs::create_directory(directory.path() / "Ann0142.APP");  // in the way of the second save
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);
  openForm(session);

  session.send("J.R. Smith\r37\r121175\r15550100142");
  ASSERT_TRUE(session.waitForTextAt(4, 54, "1-555-010-0142")) << session.dump();
  saveYes(session);
  failedSaveBackInTheForm(session, "Bad file name");
  EXPECT_EQ(session.textAt(3, 15, 10), "J.R. Smith");
  EXPECT_EQ(session.textAt(3, 59, 2), "37");
  EXPECT_EQ(session.textAt(4, 16, 8), "12/11/75");
  EXPECT_EQ(session.textAt(4, 54, 14), "1-555-010-0142");

  // The editor starts again in the name field.
  session.send(std::string(kCtrlBackspace) + "Ann Lee");
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Ann Lee   ")) << session.dump();
  saveYes(session);
  failedSaveBackInTheForm(session, "Path/File access error");
  EXPECT_EQ(session.textAt(3, 15, 7), "Ann Lee");
  EXPECT_EQ(session.textAt(4, 54, 14), "1-555-010-0142");

  // With the way clear, the same form saves.
  fs::remove(directory.path() / "Ann0142.APP");
  saveYes(session);
  ASSERT_TRUE(session.waitForTextAt(15, 28, "QUIT (Y/N): ")) << session.dump();
  session.send("y");
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(filesIn(directory.path()), std::set<std::string>{"Ann0142.APP"});
  EXPECT_TRUE(directory.read("Ann0142.APP").starts_with("NAME: Ann Lee\r\nAGE: 37\r\n"));
}

TEST(ApplicationFileInATerminal, TwoSavesOfOneNameKeepTheFirstAsBAK) {
  testing_support::TempDir directory;
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);
  openForm(session);

  std::string first;
  for (const char* age : {"31", "42"}) {
    session.send(std::string("Jane Doe\r") + age);
    ASSERT_TRUE(session.waitForTextAt(3, 59, age)) << session.dump();
    saveYes(session);
    ASSERT_TRUE(session.waitForTextAt(15, 28, "QUIT (Y/N): ")) << session.dump();
    session.send("n");
    // Typed only once the editor shows its cursor again: keys typed before are discarded.
    ASSERT_TRUE(session.waitUntil([&] {
      return !session.screenContains("SAVE (Y/N)") && session.cursorVisible();
    })) << session.dump();
    if (first.empty()) first = directory.read("Jane9999.APP");
  }
  EXPECT_EQ(filesIn(directory.path()), (std::set<std::string>{"Jane9999.APP", "Jane9999.BAK"}));
  EXPECT_EQ(directory.read("Jane9999.BAK"), first);
  EXPECT_TRUE(first.starts_with("NAME: Jane Doe\r\nAGE: 31\r\n"));
  EXPECT_TRUE(directory.read("Jane9999.APP").starts_with("NAME: Jane Doe\r\nAGE: 42\r\n"));
}

// A file of 2 GiB without a line end: refused as ended too soon, without reading it through.
TEST(ApplicationFileInATerminal, AHugeFileIsRefusedAndTheFormGoesOn) {
  testing_support::TempDir directory;
  fs::resize_file(directory.write("HUGE.APP", ""), std::uintmax_t{2} << 30);
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);
  openForm(session);

  session.send("Ann Lee");
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Ann Lee")) << session.dump();
  session.send(kCtrlF5);  // the only application file: no list
  ASSERT_TRUE(session.waitForTextAt(10, 19, "Input past end of file")) << session.dump();
  session.send("\r");
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("Input past"); }))
      << session.dump();
  EXPECT_EQ(session.textAt(3, 15, 7), "Ann Lee");
}

// Asked to end while it loads, the program ends at once: a load that read the file through
// would hold it for seconds.
TEST(ApplicationFileInATerminal, TerminationDuringALoadEndsTheRun) {
  testing_support::TempDir directory;
  fs::resize_file(directory.write("HUGE.APP", ""), std::uintmax_t{2} << 30);
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);
  openForm(session);

  session.send(kCtrlF5);
  session.waitUntil([] { return false; }, 200ms);  // the load begins
  session.signal(SIGTERM);
  const auto status = session.waitExit(5s);
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << describeStatus(status);
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  EXPECT_FALSE(session.altScreen());
  EXPECT_TRUE(session.cursorVisible());
}

}  // namespace
}  // namespace e2e
