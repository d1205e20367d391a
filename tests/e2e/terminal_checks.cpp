// SPDX-License-Identifier: MIT
#include "e2e/terminal_checks.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace e2e {

void expectTerminalRestored(const PtySession& session) {
  EXPECT_TRUE(session.everAltScreen()) << "the program never took the alternate screen";
  EXPECT_FALSE(session.altScreen());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.mouseMode(), 0);
  EXPECT_FALSE(session.screenContains("Brenwold")) << "the main screen shows the program:\n"
                                                   << session.dump();
  const std::string& out = session.transcript();
  const std::pair<const char*, const char*> modes[] = {
      {"\x1b[?1049h", "\x1b[?1049l"},
      {"\x1b[?7l", "\x1b[?7h"},
      {"\x1b[?2004h", "\x1b[?2004l"},
      {"\x1b[>4;1m", "\x1b[>4;0m"},
      {"\x1b[>1u", "\x1b[<u"},
      {"\x1b[?25l", "\x1b[?25h"},
      {"\x1b[?1000h", "\x1b[?1000l"},
      {"\x1b[?1006h", "\x1b[?1006l"},
      {"\x1b]12;rgb:ff/ff/ff", "\x1b]12;"},
  };
  for (const auto& [on, off] : modes) {
    const std::size_t lastOn = out.rfind(on);
    if (lastOn == std::string::npos) continue;
    const std::size_t lastOff = out.rfind(off);
    EXPECT_TRUE(lastOff != std::string::npos && lastOff > lastOn)
        << "mode " << (on + 1) << " left on";
  }
  // The cursor as it was found: its shape, blinking and colour.
  EXPECT_EQ(session.cursorShape(), session.cursorShapeFound());
  EXPECT_EQ(session.cursorBlink(), session.cursorBlinkFound());
  EXPECT_EQ(session.cursorColour(), session.cursorColourFound());
  const termios settings = session.lineSettings();
  EXPECT_TRUE(settings.c_lflag & ECHO);
  EXPECT_TRUE(settings.c_lflag & ICANON);
  EXPECT_TRUE(settings.c_lflag & ISIG);
  EXPECT_TRUE(settings.c_iflag & ICRNL);
}

bool heldInWrite(const PtySession& session) {
  const std::string wait = session.kernelWait();
  return !wait.empty() && wait.find("poll") == std::string::npos &&
         wait.find("sleep") == std::string::npos;
}

bool holdInWrite(PtySession& session) {
  // Each resize makes the program draw the screen again, into a terminal that no longer
  // reads, until its write blocks. On a loaded machine that can take a while: the limit is
  // one of time, not of resizes. A wait seen once may be one the program only passes through
  // (the size's lock, taken by the resize too): it must still be there a moment later.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
    if (heldInWrite(session)) {
      std::this_thread::sleep_for(100ms);
      if (heldInWrite(session)) return true;
      continue;
    }
    session.resize(i % 2 == 0 ? 26 : 25, 80);
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

}  // namespace e2e
