// The application file through a real terminal: a form typed with the bytes xterm sends,
// saved, and loaded back through the pick list.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kCtrlF10 = "\x1b[21;5~";  // as xterm sends them
constexpr const char* kCtrlF5 = "\x1b[15;5~";

TEST(ApplicationFileInATerminal, SavedFileHasItsBytesAndLoadsBackIntoTheForm) {
  testing_support::TempDir directory;
  SessionOptions options;
  options.directory = directory.path();
  PtySession session(options);

  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();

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

  session.send(kCtrlF10);
  ASSERT_TRUE(session.waitForTextAt(11, 24, "SAVE (Y/N): ")) << session.dump();
  session.send("n");
  ASSERT_TRUE(session.waitForTextAt(15, 28, "QUIT (Y/N): ")) << session.dump();
  session.send("y");
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();

  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace e2e
