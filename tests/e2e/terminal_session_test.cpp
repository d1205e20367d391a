// SPDX-License-Identifier: MIT
// The built program in a real pseudo-terminal: what appears, the keys a terminal sends, how
// the program ends, and the terminal as the program leaves it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/terminal_checks.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

// The screen's cells (row and column from 1) in a terminal whose top-left cell of the
// 80x25 screen is at (originRow, originColumn), 0-based.
struct Place {
  int originRow = 0;
  int originColumn = 0;
  int row(int screenRow) const { return originRow + screenRow - 1; }
  int column(int screenColumn) const { return originColumn + screenColumn - 1; }
};

constexpr int kBlue = 4;  // the terminal's palette order
constexpr int kBlack = 0;

// The intro writes the organisation's name from row 3, column 7 down the diagonal.
constexpr int kIntroRow = 3;
constexpr int kIntroColumn = 7;

class TerminalSession : public ::testing::Test {
 protected:
  SessionOptions options(int rows = 25, int columns = 80) const {
    SessionOptions options;
    options.rows = rows;
    options.columns = columns;
    options.directory = directory_.path();
    return options;
  }

  // Waits for the first name of the intro on the screen placed at `place`.
  static void waitForIntro(PtySession& session, Place place = {}) {
    ASSERT_TRUE(session.waitForTextAt(place.row(kIntroRow), place.column(kIntroColumn), "Brenwold"))
        << session.dump();
  }

  // Through the opening to the form, continuing each box with C.
  static void reachForm(PtySession& session, Place place = {}) {
    waitForIntro(session, place);
    ASSERT_TRUE(continueThroughBoxes(session, place.originRow, place.originColumn))
        << session.dump();
    ASSERT_TRUE(
        session.waitForTextAt(place.row(2), place.column(26), "Tovaro Node Application Form"))
        << session.dump();
  }

  testing_support::TempDir directory_;
};

// An SGR mouse report of the left button at a terminal cell (0-based), pressed or released.
std::string leftButton(int row, int column, bool pressed) {
  return "\x1b[<0;" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
         (pressed ? "M" : "m");
}

std::string click(int row, int column) {
  return leftButton(row, column, true) + leftButton(row, column, false);
}

TEST_F(TerminalSession, RunsFromTheIntroThroughTheFormToExitCodeZero) {
  PtySession session(options());
  waitForIntro(session);
  EXPECT_TRUE(session.altScreen());
  const Cell name = session.cell(kIntroRow - 1, kIntroColumn - 1);
  EXPECT_EQ(name.background, kBlue);
  EXPECT_EQ(session.cell(0, 0).background, kBlue);

  // The two boxes of the opening, each continued with C in either case.
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  EXPECT_TRUE(session.cell(15, 29).blink);
  session.send("c");
  ASSERT_TRUE(session.waitForTextAt(20, 39, "(C)ontinue")) << session.dump();
  session.send("C");
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();

  // Keys as xterm sends them: text, Enter, Up (CSI A), End (CSI F), Home (SS3 H).
  session.send("Ann\r42");
  ASSERT_TRUE(session.waitForTextAt(3, 59, "42")) << session.dump();
  session.send("\x1b[A\x1b[Fe");
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Anne ")) << session.dump();
  session.send("\x1bOHX");
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Xnne ")) << session.dump();

  // Ctrl F10 as xterm sends it, then no saving and yes to quitting.
  session.send("\x1b[21;5~");
  ASSERT_TRUE(session.waitForText("SAVE (")) << session.dump();
  session.send("n");
  ASSERT_TRUE(session.waitForText("QUIT (")) << session.dump();
  session.send("y");
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  session.send("c");
  ASSERT_TRUE(session.waitForTextAt(20, 39, "(C)ontinue")) << session.dump();
  session.send("c");

  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalRestored(session);
}

// Ended from outside: the terminal is given back and the process ends by the signal.
class EndedBySignal : public TerminalSession, public ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, RestoresTheTerminalAndEndsByThatSignal) {
  PtySession session(options());
  waitForIntro(session);
  session.signal(GetParam());
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ASSERT_TRUE(WIFSIGNALED(*status)) << describeStatus(status);
  EXPECT_EQ(WTERMSIG(*status), GetParam());
  expectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Stopped from outside, the program gives the terminal back; continued, it takes it again and
// draws its screen anew.
TEST_F(TerminalSession, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  SessionOptions job = options();
  job.asJob = true;
  PtySession session(job);
  waitForIntro(session);
  EXPECT_FALSE(session.lineSettings().c_lflag & ECHO);

  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitUntil([&] { return session.stopped() && !session.altScreen(); }))
      << "stopped: " << session.stopped() << "\n"
      << session.dump();
  expectTerminalRestored(session);

  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitUntil([&] { return session.altScreen(); }));
  waitForIntro(session);  // drawn again on the program's screen
  EXPECT_EQ(session.cell(0, 0).background, kBlue);
  EXPECT_FALSE(session.lineSettings().c_lflag & ECHO);
  EXPECT_FALSE(session.lineSettings().c_lflag & ICANON);

  session.signal(SIGTERM);
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << describeStatus(status);
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  expectTerminalRestored(session);
}

TEST_F(TerminalSession, CtrlFThenADigitStandsForTheKeyATerminalCannotSend) {
  PtySession session(options());
  reachForm(session);
  session.send(
      "\x06"
      "1");  // F1
  ASSERT_TRUE(session.waitForText("KEYBOARD HELP")) << session.dump();
}

TEST_F(TerminalSession, CtrlCIsAKeyNotASignal) {
  PtySession session(options());
  waitForIntro(session);
  session.send("\x03\x1a\x1c");  // Ctrl C, Ctrl Z, Ctrl backslash
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  EXPECT_FALSE(session.waitExit(200ms).has_value());
  EXPECT_TRUE(session.altScreen());
}

TEST_F(TerminalSession, HangUpEndsTheProgram) {
  PtySession session(options());
  waitForIntro(session);
  session.hangUp();
  const auto status = session.waitExit();
  EXPECT_TRUE(status.has_value()) << "the program goes on after its terminal hung up";
}

TEST_F(TerminalSession, LargerTerminalShowsTheScreenCentred) {
  PtySession session(options(30, 100));
  const Place place{2, 10};
  waitForIntro(session, place);
  // The screen's corners are blue; around them the terminal's own background.
  EXPECT_EQ(session.cell(place.row(1), place.column(1)).background, kBlue);
  EXPECT_EQ(session.cell(place.row(25), place.column(80)).background, kBlue);
  EXPECT_EQ(session.cell(place.row(1) - 1, place.column(1)).background, -1);
  EXPECT_EQ(session.cell(place.row(1), place.column(1) - 1).background, -1);
  EXPECT_EQ(session.cell(place.row(25) + 1, place.column(80)).background, -1);
  EXPECT_EQ(session.cell(place.row(25), place.column(80) + 1).background, -1);
  EXPECT_EQ(session.cell(place.row(kIntroRow), place.column(kIntroColumn)).foreground, kBlack);
}

TEST_F(TerminalSession, SmallTerminalAsksToEnlargeThenShowsTheScreenOnceLargeEnough) {
  PtySession session(options(23, 80));
  ASSERT_TRUE(session.waitForText("80x24")) << session.dump();
  EXPECT_FALSE(session.screenContains("Brenwold"));
  session.resize(25, 80);
  waitForIntro(session);
  EXPECT_FALSE(session.screenContains("80x24")) << session.dump();
  // Back to too small, and larger again: centred this time.
  session.resize(20, 70);
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("Brenwold"); }))
      << session.dump();
  EXPECT_TRUE(session.screenContains("80x24"));
  session.resize(27, 84);
  waitForIntro(session, Place{1, 2});
}

// The message box's button, clicked in a terminal larger than the screen: mouse reports are
// moved to the screen's cells, reports outside the screen are dropped, and mouse reporting is
// on only while the box is open.
TEST_F(TerminalSession, ClickOnOkayClosesTheMessageBoxInACentredScreen) {
  PtySession session(options(30, 100));
  const Place place{2, 10};
  reachForm(session, place);
  EXPECT_EQ(session.mouseMode(), 0);

  session.send("\x1b[15;5~");  // Ctrl F5 in an empty directory: no application file
  ASSERT_TRUE(session.waitForText("No match found!")) << session.dump();
  ASSERT_TRUE(session.waitUntil([&] { return session.mouseMode() != 0; }));
  const auto okay = session.find("Okay");
  const auto message = session.find("No match found!");
  ASSERT_TRUE(okay && message) << session.dump();

  // On the message, and in the terminal's margin level with the button: nothing happens.
  session.send(click(message->first, message->second));
  session.send(click(okay->first, 1));
  session.send(click(okay->first, place.column(80) + 2));
  EXPECT_FALSE(session.waitUntil([&] { return !session.screenContains("No match found!"); }, 500ms))
      << session.dump();

  session.send(click(okay->first, okay->second + 1));
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("No match found!"); }))
      << session.dump();
  EXPECT_TRUE(session.waitUntil([&] { return session.mouseMode() == 0; }));
}

// A lone Esc is a key of its own once nothing follows it: it closes the pick list.
TEST_F(TerminalSession, LoneEscClosesThePickList) {
  directory_.write("ONE.APP", "");
  directory_.write("TWO.APP", "");
  PtySession session(options());
  reachForm(session);
  session.send("\x1b[15;5~");
  ASSERT_TRUE(session.waitForText("TWO.APP")) << session.dump();
  session.send("\x1b");
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("TWO.APP"); }))
      << session.dump();
  EXPECT_TRUE(session.screenContains("Tovaro Node Application Form"));
}

// What the environment says about the terminal decides what is sent: no colour at all when
// NO_COLOR is set, and only ASCII bytes outside a UTF-8 locale.
TEST_F(TerminalSession, NoColorShowsTheScreenWithoutColours) {
  SessionOptions plain = options();
  plain.environment.push_back("NO_COLOR=1");
  PtySession session(plain);
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell cell = session.cell(row, column);
      ASSERT_TRUE(cell.foreground == -1 && cell.background == -1)
          << "colour at row " << row << ", column " << column;
    }
  }
}

TEST_F(TerminalSession, NonUtf8LocaleGetsOnlyAsciiBytes) {
  SessionOptions ascii = options();
  ascii.environment = {"TERM=xterm-256color", "LANG=C"};
  PtySession session(ascii);
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  for (unsigned char byte : session.transcript())
    ASSERT_LT(byte, 0x80) << "a byte beyond ASCII was sent";
}

// Started without a terminal on both sides: one line on standard error, exit code 2, and
// nothing on standard output.
struct NoTerminalCase {
  const char* name;
  bool inputTerminal;
  bool outputTerminal;
  friend void PrintTo(const NoTerminalCase& c, std::ostream* os) { *os << c.name; }
};

class WithoutTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(WithoutTerminal, SaysSoOnOneLineAndExitsWithTwo) {
  int errPipe[2], outPipe[2];
  ASSERT_EQ(::pipe(errPipe), 0);
  ASSERT_EQ(::pipe(outPipe), 0);
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const int devNull = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(GetParam().inputTerminal ? slave : devNull, 0);
    ::dup2(GetParam().outputTerminal ? slave : outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    char program[] = NODEAPP_BINARY;
    char* argv[] = {program, nullptr};
    char term[] = "TERM=xterm-256color";
    char* envp[] = {term, nullptr};
    ::execve(program, argv, envp);
    ::_exit(127);
  }
  ::close(errPipe[1]);
  ::close(outPipe[1]);
  ::close(slave);
  ::close(devNull);
  const auto readAll = [](int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fd);
    return text;
  };
  const std::string err = readAll(errPipe[0]);
  const std::string out = readAll(outPipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(master);

  ASSERT_TRUE(WIFEXITED(status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line: " << err;
  EXPECT_NE(err.find("terminal"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutTerminal,
                         ::testing::Values(NoTerminalCase{"NeitherSide", false, false},
                                           NoTerminalCase{"InputOnly", true, false},
                                           NoTerminalCase{"OutputOnly", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
