// SPDX-License-Identifier: MIT
// The program on the terminals people have: a 24-row window, a terminal whose erase
// character is ^H, one without an alternate screen, one that cannot address the cursor, and a
// window made too small while the form is open.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vterm.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/terminal_checks.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kCtrlF5 = "\x1b[15;5~";  // as xterm sends them
constexpr const char* kCtrlF10 = "\x1b[21;5~";

// The name field's first cell, 0-based in an 80-column terminal whose screen starts at its
// top row.
constexpr int kNameRow = 3;
constexpr int kNameColumn = 15;

class EverydayTerminal : public ::testing::Test {
 protected:
  SessionOptions options(int rows = 25, int columns = 80) const {
    SessionOptions options;
    options.rows = rows;
    options.columns = columns;
    options.directory = directory_.path();
    return options;
  }

  static void reachForm(PtySession& session) {
    ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
    ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();
  }

  testing_support::TempDir directory_;
};

bool sameCell(const Cell& a, const Cell& b) {
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background &&
         a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse;
}

// Every cell of the terminal's rows 0 to rows - 1, and the cursor.
struct Picture {
  std::vector<Cell> cells;
  std::pair<int, int> cursor;
  std::string text;
};

Picture picture(const PtySession& session, int rows) {
  Picture p;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < 80; ++column) p.cells.push_back(session.cell(row, column));
  p.cursor = session.cursor();
  p.text = session.dump();
  return p;
}

// In an 80x24 window the screen's rows 1 to 24 are shown exactly as in an 80x25 one, the
// cursor on the same cell, and the mouse reports land on the cells they point at.
TEST_F(EverydayTerminal, A24RowWindowShowsTheFormsRowsExactlyWithCursorAndMouseMapped) {
  const auto typeIntoForm = [&](int rows) {
    PtySession session(options(rows, 80));
    reachForm(session);
    session.send("Ann\r42\x1b[A\x1b[F");  // back to the name, at its end
    EXPECT_TRUE(session.waitForTextAt(3, 59, "42")) << session.dump();
    EXPECT_TRUE(session.waitUntil([&] {
      return session.cursor() == std::pair{kNameRow, kNameColumn + 3};
    })) << session.dump();
    return picture(session, 24);
  };
  const Picture full = typeIntoForm(25);
  const Picture short24 = typeIntoForm(24);
  ASSERT_EQ(full.cells.size(), short24.cells.size());
  for (std::size_t i = 0; i < full.cells.size(); ++i)
    ASSERT_TRUE(sameCell(full.cells[i], short24.cells[i]))
        << "row " << i / 80 << ", column " << i % 80 << "\n80x25:\n"
        << full.text << "80x24:\n"
        << short24.text;
  EXPECT_EQ(short24.cursor, full.cursor);

  // The message box's button, clicked where the 24-row window shows it.
  PtySession session(options(24, 80));
  reachForm(session);
  session.send(kCtrlF5);  // no application file: the message box
  ASSERT_TRUE(session.waitForText("No match found!")) << session.dump();
  ASSERT_TRUE(session.waitUntil([&] { return session.mouseMode() != 0; }));
  const auto okay = session.find("Okay");
  ASSERT_TRUE(okay) << session.dump();
  const std::string at = std::to_string(okay->second + 2) + ";" + std::to_string(okay->first + 1);
  session.send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  EXPECT_TRUE(session.waitUntil([&] { return !session.screenContains("No match found!"); }))
      << session.dump();
}

TEST_F(EverydayTerminal, AWindowSmallerThan80x24AsksToBeEnlarged) {
  PtySession session(options(23, 80));
  ASSERT_TRUE(session.waitForText("80x24")) << session.dump();
  EXPECT_FALSE(session.screenContains("Brenwold"));
  session.resize(24, 80);
  EXPECT_TRUE(session.waitForTextAt(2, 6, "Brenwold")) << session.dump();
}

// Keys typed while the screen is hidden behind the request do nothing: no letter lands in
// the hidden field.
TEST_F(EverydayTerminal, KeysTypedWhileTheScreenIsHiddenAreDropped) {
  PtySession session(options());
  reachForm(session);
  session.resize(20, 70);
  ASSERT_TRUE(session.waitForText("80x24")) << session.dump();
  session.send("Z\r");
  EXPECT_FALSE(session.waitUntil([&] { return session.screenContains("Z"); }, 300ms));
  session.resize(25, 80);
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();
  session.send("A");
  ASSERT_TRUE(session.waitForTextAt(kNameRow, kNameColumn, "A ")) << session.dump();
  EXPECT_EQ(session.cursor(), (std::pair{kNameRow, kNameColumn + 1}));
}

// With `stty erase ^H`, byte 08 is Backspace (one character) and 7F Ctrl Backspace (the
// field); with the usual 7F it is the other way round.
struct EraseCase {
  const char* name;
  std::optional<unsigned char> erase;
  const char* backspace;
  const char* ctrlBackspace;
  friend void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }
};

class EraseCharacter : public EverydayTerminal, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseCharacter, BackspaceErasesOneCharacterAndCtrlBackspaceTheField) {
  SessionOptions withErase = options();
  withErase.erase = GetParam().erase;
  PtySession session(withErase);
  reachForm(session);
  session.send("Anne");
  ASSERT_TRUE(session.waitForTextAt(kNameRow, kNameColumn, "Anne")) << session.dump();
  session.send(GetParam().backspace);
  ASSERT_TRUE(session.waitForTextAt(kNameRow, kNameColumn, "Ann ")) << session.dump();
  session.send(GetParam().ctrlBackspace);
  ASSERT_TRUE(session.waitForTextAt(kNameRow, kNameColumn, "    ")) << session.dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, EraseCharacter,
                         ::testing::Values(EraseCase{"EraseIsDelete", std::nullopt, "\x7f", "\x08"},
                                           EraseCase{"EraseIsCtrlH", 0x08, "\x08", "\x7f"}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a terminal without an alternate screen what the program last drew stays: the run must
// end on its cleared screen, not on the credits box, and every cell in the terminal's own
// colours, so that nothing printed afterwards shows the PC's colours beside it.
TEST_F(EverydayTerminal, ARunEndsOnItsClearedScreen) {
  SessionOptions mainScreenOnly = options();
  mainScreenOnly.alternateScreen = false;
  PtySession session(mainScreenOnly);
  reachForm(session);
  session.send(kCtrlF10);
  ASSERT_TRUE(session.waitForText("SAVE (")) << session.dump();
  session.send("n");
  ASSERT_TRUE(session.waitForText("QUIT (")) << session.dump();
  session.send("y");
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  for (int row = 0; row < 25; ++row) {
    ASSERT_EQ(session.rowText(row), std::string(80, ' ')) << "row " << row << "\n"
                                                          << session.dump();
    for (int column = 0; column < 80; ++column) {
      const Cell cell = session.cell(row, column);
      ASSERT_TRUE(cell.foreground == -1 && cell.background == -1 && !cell.bold && !cell.reverse)
          << "the program's colours left at row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(session.cursor(), (std::pair{0, 0}));
}

// Without colour (NO_COLOR, or a monochrome TERM) the fields are in reverse, the cell under
// the cursor is marked (underlined in overtype, turned back from reverse in insert mode), and
// nothing else is underlined: the boxes' frames and padding are plain.
TEST_F(EverydayTerminal, WithoutColourTheFieldsAreInReverseAndNothingElseIsUnderlined) {
  for (const char* variable : {"NO_COLOR=1", "TERM=vt220"}) {
    SessionOptions plain = options();
    plain.environment = {"LANG=C.UTF-8", variable};
    if (variable[0] == 'N') plain.environment.emplace_back("TERM=xterm-256color");
    PtySession session(plain);
    ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        ASSERT_TRUE(!session.cell(row, column).underline ||
                    session.cursor() == std::pair(row, column))
            << variable << ": underlined in the box at row " << row << ", column " << column;
    reachForm(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.cell(kNameRow, kNameColumn).underline; }))
        << variable << "\n"
        << session.dump();
    EXPECT_FALSE(session.cursorVisible()) << "the marked cell stands for the cursor";
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const Cell cell = session.cell(row, column);
        const bool cursor = row == kNameRow && column == kNameColumn;
        EXPECT_EQ(cell.underline, cursor) << variable << ": row " << row << ", column " << column;
        EXPECT_TRUE(cell.foreground == -1 && cell.background == -1)
            << variable << ": colour at row " << row << ", column " << column;
      }
    }
    // The name field (25 cells) in reverse; its label and the frame before it not.
    for (int column = kNameColumn; column < kNameColumn + 25; ++column)
      EXPECT_TRUE(session.cell(kNameRow, column).reverse) << variable << ": column " << column;
    for (int column = 2; column < kNameColumn - 1; ++column)
      EXPECT_FALSE(session.cell(kNameRow, column).reverse) << variable << ": column " << column;

    session.send("\x1b[2~");  // Ins: the marked cell turns from underline to out of reverse
    ASSERT_TRUE(session.waitUntil([&] {
      const Cell cell = session.cell(kNameRow, kNameColumn);
      return !cell.underline && !cell.reverse;
    })) << variable;
    session.send("A");
    ASSERT_TRUE(session.waitForTextAt(kNameRow, kNameColumn, "A")) << variable;
    EXPECT_TRUE(session.cell(kNameRow, kNameColumn).reverse) << "the cursor has moved on";
    EXPECT_FALSE(session.cell(kNameRow, kNameColumn + 1).reverse) << "to the next cell";

    session.signal(SIGTERM);
    ASSERT_TRUE(session.waitExit().has_value()) << variable;
    expectTerminalRestored(session);
  }
}

// A terminal that answers no question at all: the program waits for it no longer than its
// limit, shows the cursor as a marked cell and changes nothing of the terminal's cursor.
TEST_F(EverydayTerminal, ATerminalThatAnswersNothingIsLeftItsOwnCursor) {
  SessionOptions silent = options();
  silent.answers = false;
  PtySession session(silent);
  reachForm(session);
  ASSERT_TRUE(session.waitUntil([&] { return session.cell(kNameRow, kNameColumn).underline; }))
      << session.dump();
  session.signal(SIGTERM);
  ASSERT_TRUE(session.waitExit().has_value());
  expectTerminalRestored(session);
  const std::string& out = session.transcript();
  for (char style = '0'; style <= '6'; ++style)
    EXPECT_EQ(out.find(std::string("\x1b[") + style + " q"), std::string::npos)
        << "cursor shape " << style << " was set";
  EXPECT_EQ(out.find("\x1b]12;rgb"), std::string::npos) << "a cursor colour was set";
}

// The cursor on the fields of a terminal that answers its cursor style and colour: blinking,
// an underline in overtype and a block in insert mode, in a colour set for the run, and the
// terminal's own style and colour given back on the way out, here by SIGTERM.
TEST_F(EverydayTerminal, TheCursorBlinksInItsShapeAndColourWhileTheProgramRuns) {
  PtySession session(options());
  reachForm(session);
  ASSERT_TRUE(session.waitUntil([&] { return session.cursorVisible(); }));
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_TRUE(session.cursorBlink());
  session.send("\x1b[2~");  // Ins
  EXPECT_TRUE(
      session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  EXPECT_TRUE(session.cursorBlink());
  const std::size_t colourSet = session.transcript().find("\x1b]12;rgb:ff/ff/ff\x1b\\");
  EXPECT_NE(colourSet, std::string::npos);

  session.signal(SIGTERM);
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << describeStatus(status);
  // The shape and colour the terminal answered with come back, not a guess at its default.
  EXPECT_EQ(session.cursorShape(), session.cursorShapeFound());
  EXPECT_EQ(session.cursorBlink(), session.cursorBlinkFound());
  EXPECT_EQ(session.cursorColour(), session.cursorColourFound());
  EXPECT_EQ(session.transcript().find("\x1b[0 q"), std::string::npos);
}

// A terminal that stops reading (a stalled link, a frozen emulator) holds the program in its
// write. A shutdown signal still ends it within 2 s, a second one too, and once the terminal
// reads again it gets its modes back.
struct StallCase {
  const char* name;
  int signal;
  int times;
  friend void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }
};

class StalledTerminal : public EverydayTerminal, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledTerminal, AShutdownSignalEndsTheRunWithinTwoSeconds) {
  PtySession session(options());
  reachForm(session);
  ASSERT_TRUE(holdInWrite(session))
      << "the program was never held by the terminal: " << session.kernelWait();

  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < GetParam().times; ++i) session.signal(GetParam().signal);
  const auto status = session.waitExitUnread(2s);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(status) << "still running 2 s after the signal, waiting in " << session.kernelWait();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal)
      << describeStatus(status);
  EXPECT_LT(took, 2s);

  session.readAll();
  expectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal,
                         ::testing::Values(StallCase{"Term", SIGTERM, 1},
                                           StallCase{"HangUp", SIGHUP, 1},
                                           StallCase{"Interrupt", SIGINT, 1},
                                           StallCase{"TermTwice", SIGTERM, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal that cannot place the cursor gets one line saying so and exit code 2, and not a
// single escape sequence.
class WithoutCursorAddressing : public ::testing::TestWithParam<const char*> {};

TEST_P(WithoutCursorAddressing, IsRefusedOnOneLineWithExitCodeTwo) {
  SessionOptions dumb;
  dumb.environment = {"LANG=C.UTF-8"};
  if (GetParam() != nullptr) dumb.environment.push_back(GetParam());
  PtySession session(dumb);
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  const std::string& out = session.transcript();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("cursor addressing"), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "not one line: " << out;
  EXPECT_TRUE(session.lineSettings().c_lflag & ECHO);
}

INSTANTIATE_TEST_SUITE_P(Terms, WithoutCursorAddressing,
                         ::testing::Values("TERM=dumb", "TERM=", nullptr), [](const auto& info) {
                           return std::string(info.param == nullptr   ? "Unset"
                                              : info.param[5] == '\0' ? "Empty"
                                                                      : "Dumb");
                         });

}  // namespace
}  // namespace e2e
