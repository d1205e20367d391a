// SPDX-License-Identifier: MIT
// The program as a door on a board: started as boards start doors (a pty set up as a board
// sets one up, plain pipes, the telnet socket of a DOOR32.SYS), seen through a terminal that
// draws code page 437 and sends SyncTERM's keys, and hung up on at each step.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using Wire = SessionOptions::Wire;

// The keys as SyncTERM sends them (its CTerm manual's list).
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[K";
constexpr const char* kPgUp = "\x1b[V";
constexpr const char* kPgDn = "\x1b[U";
constexpr const char* kIns = "\x1b[@";
constexpr const char* kBackspace = "\x08";
constexpr const char* kDelete = "\x7f";
constexpr const char* kCtrlF10 = "\x1b[21;5~";

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A DOOR32.SYS for a caller on the board's pty (link 0), or on the telnet socket at `socket`.
std::string door32(int link, int socket, int emulation = 1) {
  return crlf({std::to_string(link), std::to_string(socket), "38400", "Tovaro Hub BBS", "12",
               "Anne Lindqvist", "sysanne", "100", "42", std::to_string(emulation), "3"});
}

class Door : public ::testing::Test {
 protected:
  // The program run as a door with `dropFile` (written under `name`) and the applications
  // directory "apps", in a terminal set up as a board sets it up.
  SessionOptions door(Wire wire, const std::string& name, const std::string& dropFile) {
    directory_.write(name, dropFile);
    std::filesystem::create_directory(directory_.path() / "apps");
    SessionOptions options;
    options.directory = directory_.path();
    options.arguments = {"--door", name, "apps"};
    options.environment = {"TERM=ansi-bbs", "LANG=C", "HOME=" + directory_.path().string()};
    options.erase = 0x7F;
    options.wire = wire;
    options.cp437 = true;
    options.cterm = true;
    return options;
  }

  static void openForm(PtySession& session) {
    ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
    ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();
  }

  // Only what an ANSI-BBS terminal draws came: code page 437 bytes, never their UTF-8, and no
  // alternate screen, xterm mode, OSC request or CHA.
  static void expectAnsiBbsOnly(const std::string& wire) {
    EXPECT_NE(wire.find('\xC9'), std::string::npos) << "a box corner as byte C9";
    EXPECT_EQ(wire.find("\xE2\x95"), std::string::npos) << "a box drawn in UTF-8";
    EXPECT_EQ(wire.find("\xE2\x94"), std::string::npos) << "a line drawn in UTF-8";
    for (const char* xtermOnly : {"\x1b[?1049", "\x1b]", "\x1b[>", "\x1b[<", "\x1b[?2004",
                                  "\x1b[?1000", "\x1b[?1006", "\x1b[1 q", "\x1b[3 q", "\x1b[0 q"})
      EXPECT_EQ(wire.find(xtermOnly), std::string::npos) << "sent " << xtermOnly + 1;
    for (std::size_t at = wire.find("\x1b["); at != std::string::npos;
         at = wire.find("\x1b[", at + 1)) {
      std::size_t end = at + 2;
      while (end < wire.size() && wire[end] >= '0' && wire[end] <= '?') ++end;
      EXPECT_NE(wire[end], 'G') << "CHA at byte " << at;
    }
  }

  // Fills in the name with the callers' editing keys and the rest with digits, saves and
  // quits; the program ends with status 0 and the application is in "apps".
  void fillSaveAndQuit(PtySession& session, const std::string& callerName,
                       const std::string& enter = "\r") {
    openForm(session);
    EXPECT_EQ(session.textAt(1, 2, 1), "╔") << "byte C9, read as code page 437";
    // "Your Name" holds the caller's name from the drop file; the caller types another.
    ASSERT_TRUE(session.waitForTextAt(3, 15, callerName + " ")) << session.dump();
    session.send(kEnd);
    for (std::size_t i = 0; i < callerName.size(); ++i) session.send(kBackspace);
    ASSERT_TRUE(session.waitForTextAt(3, 15, std::string(callerName.size(), ' ')))
        << session.dump();
    session.send("Annx");
    session.send(kBackspace);  // a CTerm's Backspace: one character, not the field
    session.send(" Lee");
    session.send(kHome);
    session.send(kDelete);  // its Delete: the character under the cursor
    ASSERT_TRUE(session.waitForTextAt(3, 15, "nn Lee ")) << session.dump();
    session.send(kIns);  // insert, then back to overtype for the masked fields
    session.send("A");
    session.send(kIns);
    session.send(kEnd);
    session.send("s");
    ASSERT_TRUE(session.waitForTextAt(3, 15, "Ann Lees")) << session.dump();
    session.send(enter + "37" + enter + "121175" + enter + "15550100142");
    ASSERT_TRUE(session.waitForTextAt(4, 54, "1-555-010-0142")) << session.dump();
    session.send(kPgDn);
    ASSERT_TRUE(session.waitUntil([&] { return session.cursor().first > 15; })) << session.dump();
    session.send(kPgUp);
    ASSERT_TRUE(session.waitUntil([&] { return session.cursor().first == 3; })) << session.dump();
    const auto status = saveAndQuit(session, 'y');  // SyncTERM's Ctrl F10 is xterm's
    ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status) << session.dump();
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(directory_.read("apps/Ann0142.APP").starts_with("NAME: Ann Lees\r\nAGE: 37\r\n"));
  }

  testing_support::TempDir directory_;
};

TEST_F(Door, InABoardsPtyTheCallerSeesCodePage437AndEditsWithTheirTerminalsKeys) {
  PtySession session(door(Wire::kPty, "door32.sys", door32(0, 0)));
  fillSaveAndQuit(session, "Anne Lindqvist");
  expectAnsiBbsOnly(session.transcript());
}

TEST_F(Door, OverPlainPipesAt80x25) {
  const std::string dorinfo =
      crlf({"Tovaro Hub BBS", "ANNE", "LINDQVIST", "COM1", "38400 BAUD,N,8,1", "0", "Piet",
            "de Vries", "Utrecht", "1", "100", "42", "-1"});
  PtySession session(door(Wire::kPipes, "DORINFO1.DEF", dorinfo));
  fillSaveAndQuit(session, "Piet de Vries");
  expectAnsiBbsOnly(session.transcript());
}

// Raw telnet: the board's socket, commands among the caller's keys, Enter as CR NUL.
TEST_F(Door, OverTheTelnetSocketOfDoor32Sys) {
  SessionOptions options = door(Wire::kSocket, "DOOR32.SYS", door32(2, 5));
  options.socketDescriptor = 5;
  PtySession session(options);
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  // Window size, terminal type, a NOP and an agreed option arrive among the keys.
  session.send(std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9));
  session.send("\xff\xfb\x18\xff\xf1");
  fillSaveAndQuit(session, "Anne Lindqvist", std::string("\r\0", 2));
  expectAnsiBbsOnly(session.transcript());
}

// Over a socket there is no size to read but the one the caller's terminal reports (NAWS): the
// screen is placed in that, centred in a window of 100x30.
TEST_F(Door, OverTheTelnetSocketTheReportedWindowSizeHolds) {
  SessionOptions options = door(Wire::kSocket, "DOOR32.SYS", door32(2, 5));
  options.rows = 30;
  options.columns = 100;
  PtySession session(options);
  ASSERT_TRUE(session.waitForText("(C)ontinue")) << session.dump();
  session.send(std::string("\xff\xfa\x1f\x00\x64\x00\x1e\xff\xf0", 9));  // 100x30
  EXPECT_TRUE(session.waitForTextAt(2 + 15, 10 + 29, "(C)ontinue")) << session.dump();
}

TEST_F(Door, AnAsciiCallerGetsOnlyAscii) {
  PtySession session(door(Wire::kPty, "DOOR32.SYS", door32(0, 0, /*emulation=*/0)));
  openForm(session);
  for (const char byte : session.transcript())
    ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << session.dump();
  EXPECT_EQ(session.textAt(1, 2, 1), "+") << session.dump();
}

// A hang-up ends the run within the 5 s a board waits before it sends SIGTERM, at
// whichever step the caller is.
TEST_F(Door, AHangUpAtAnyStepEndsTheRunAtOnce) {
  // clang-format off
  const struct {
    const char* step;
    Wire wire;
    int steps;  // 0 the opening, 1 the form, 2 the save question
  } cases[] = {
      {"pty, opening", Wire::kPty, 0},
      {"pty, form", Wire::kPty, 1},
      {"pty, save question", Wire::kPty, 2},
      {"pipes, form", Wire::kPipes, 1},
      {"socket, opening", Wire::kSocket, 0},
      {"socket, save question", Wire::kSocket, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    testing_support::TempDir place;
    place.write("door32.sys", door32(c.wire == Wire::kSocket ? 2 : 0, 5));
    SessionOptions options;
    options.directory = place.path();
    options.arguments = {"--door", "door32.sys"};
    options.environment = {"TERM=ansi-bbs", "LANG=C", "HOME=" + place.path().string()};
    options.wire = c.wire;
    options.cp437 = true;
    PtySession session(options);
    ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
    if (c.steps >= 1) openForm(session);
    if (c.steps >= 2) {
      session.send("Ann\r");
      session.send(kCtrlF10);
      ASSERT_TRUE(session.waitForTextAt(11, 24, "SAVE (Y/N): ")) << session.dump();
    }
    session.hangUp();
    const auto status = session.waitExit(5s);  // a board sends SIGTERM 5 s after the hang-up
    ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
    EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 129) ||
                (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP))
        << describeStatus(status);
  }
}

TEST_F(Door, ADropFileOfNoKnownKindIsRefusedWithStatus2) {
  PtySession session(door(Wire::kPty, "callinfo.txt", "Dear coordinator,\r\n"));
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_NE(session.transcript().find("nodeapp: 'callinfo.txt' is not a drop file: expected "
                                      "DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"),
            std::string::npos)
      << session.transcript();
}

// --charset holds for every run: here a terminal that draws code page 437 outside a door, and a
// name the program does not know.
TEST_F(Door, TheCharsetOptionHoldsOutsideADoorToo) {
  SessionOptions options;
  options.directory = directory_.path();
  options.arguments = {"--charset=cp437"};
  options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                         "HOME=" + directory_.path().string()};
  options.cp437 = true;
  PtySession session(options);
  ASSERT_TRUE(session.waitForTextAt(15, 29, "(C)ontinue")) << session.dump();
  EXPECT_NE(session.transcript().find_first_of("\xB3\xBA\xC4\xCD"), std::string::npos)
      << "the boxes' lines as code page 437 bytes";
  EXPECT_TRUE(session.screenContains("─") || session.screenContains("═")) << session.dump();
  EXPECT_EQ(session.transcript().find("\xE2\x94"), std::string::npos) << "a line drawn in UTF-8";
  EXPECT_EQ(session.transcript().find("\xE2\x95"), std::string::npos) << "a box drawn in UTF-8";

  options.arguments = {"--charset=latin1"};
  PtySession refused(options);
  const auto status = refused.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_NE(refused.transcript().find(
                "nodeapp: invalid argument 'latin1' for '--charset' (utf-8, cp437 or ascii)"),
            std::string::npos)
      << refused.transcript();
}

}  // namespace
}  // namespace e2e
