// SPDX-License-Identifier: MIT
// The Windows door's backend over a scripted connection with a virtual clock: what the caller's
// CP437 terminal shows, what reaches the program from the caller's telnet bytes, the window
// size the terminal reports, and a hang-up at each step.

#include "backends/windows_door/door_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <utility>
#include <variant>

#include "ansi_terminal_model.h"
#include "platform/pc_keys.h"
#include "support/cp437_wire.h"

namespace {

using platform::Charset;
using platform::InputEvents;
using platform::KeyPress;
using platform::ScreenPage;
using platform::Shutdown;
using platform::Time;
using platform::windows_door::DoorBackend;
using platform::windows_door::DoorLink;
using platform::windows_door::kHangUpExitCode;
using namespace platform::keys;
using namespace std::chrono_literals;
using namespace std::string_literals;

// The caller's side: bytes that arrive at given times, what the door sent, and a hang-up.
class ScriptedLink : public DoorLink {
 public:
  struct Arrival {
    Time at;
    std::string bytes;
  };

  std::string receive(std::optional<Time> deadline) override {
    if (!arrivals.empty() && (!deadline || arrivals.front().at <= *deadline)) {
      clock = std::max(clock, arrivals.front().at);
      std::string bytes = std::move(arrivals.front().bytes);
      arrivals.pop_front();
      return bytes;
    }
    if (hungUp || !deadline) throw Shutdown(kHangUpExitCode, "the caller hung up");
    clock = std::max(clock, *deadline);
    return {};
  }
  void send(std::string_view bytes) override {
    if (refusesOutput) throw Shutdown(kHangUpExitCode, "the caller stopped taking output");
    sent += bytes;
  }
  Time now() override { return clock; }

  // What the caller's terminal was sent since the last call, telnet's doubled FF undone.
  std::string take() {
    std::string out;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      out += sent[i];
      if (sent[i] == '\xff' && i + 1 < sent.size() && sent[i + 1] == '\xff') ++i;
    }
    sent.clear();
    return out;
  }

  std::deque<Arrival> arrivals;
  std::string sent;
  Time clock{0};
  bool hungUp = false;
  bool refusesOutput = false;
};

// A screen with a CP437 frame corner and a name.
ScreenPage sampleScreen() {
  ScreenPage screen;
  screen.setCell(0, 0, 0xC9, 0x1F);
  const std::string name = "Anne";
  for (std::size_t i = 0; i < name.size(); ++i)
    screen.setCell(2, 14 + static_cast<int>(i), static_cast<std::uint8_t>(name[i]), 0x1F);
  return screen;
}

std::vector<KeyPress> keysOf(const InputEvents& events) {
  std::vector<KeyPress> keys;
  for (const auto& event : events)
    if (const auto* key = std::get_if<KeyPress>(&event)) keys.push_back(*key);
  return keys;
}

class DoorBackendTest : public ::testing::Test {
 protected:
  DoorBackend& open(Charset charset = Charset::kCp437,
                    platform::terminal::TerminalCapabilities found = {}) {
    backend_.emplace(link_, charset, found);
    return *backend_;
  }
  // Every key the program gets from `bytes` arriving in one read, the decoder's timers run out.
  std::vector<KeyPress> keysFrom(std::string bytes) {
    link_.arrivals.push_back({link_.clock, std::move(bytes)});
    std::vector<KeyPress> keys;
    while (!link_.arrivals.empty() || backend_->waitInput(link_.clock).size() > 0) {
      const auto got = keysOf(backend_->waitInput(link_.clock + 1s));
      keys.insert(keys.end(), got.begin(), got.end());
    }
    const auto late = keysOf(backend_->waitInput(link_.clock + 1s));
    keys.insert(keys.end(), late.begin(), late.end());
    return keys;
  }

  ScriptedLink link_;
  std::optional<DoorBackend> backend_;
};

TEST_F(DoorBackendTest, TheCallerSeesTheScreenInCp437WithOnlyWhatAnAnsiBbsTerminalDraws) {
  DoorBackend& door = open();
  const std::string start = link_.take();
  EXPECT_EQ(start, "\x1b[?7l\x1b[c") << "autowrap off, then the device attributes asked";
  door.present(sampleScreen());
  const std::string wire = link_.take();
  EXPECT_NE(wire.find('\xC9'), std::string::npos);
  EXPECT_EQ(wire.find("\xE2\x95"), std::string::npos) << "no UTF-8";
  for (const char* xtermOnly : {"\x1b[?1049", "\x1b]", "\x1b[?2004", "\x1b[?1000", " q"})
    EXPECT_EQ(wire.find(xtermOnly), std::string::npos) << xtermOnly + 1;

  testing_support::AnsiTerminalModel terminal(25, 80);
  terminal.feed(testing_support::cp437ToUtf8(wire));
  EXPECT_EQ(terminal.text(0, 0, 1), "╔");
  EXPECT_EQ(terminal.text(2, 14, 4), "Anne");
  EXPECT_EQ(terminal.faults, std::vector<std::string>{});

  // Only what changed goes out the second time; nothing when nothing changed.
  ScreenPage next = sampleScreen();
  next.setCell(2, 18, 's', 0x1F);
  door.present(next);
  const std::string change = link_.take();
  EXPECT_LT(change.size(), wire.size() / 10);
  terminal.feed(change);
  EXPECT_EQ(terminal.text(2, 14, 5), "Annes");
  door.present(next);
  EXPECT_EQ(link_.take(), "");

  door.leave();
  EXPECT_EQ(link_.take().substr(0, 6), "\x1b[?7h\x1b") << "autowrap back, attributes reset";
  door.leave();
  EXPECT_EQ(link_.take(), "") << "given back once";
}

TEST_F(DoorBackendTest, AsciiCallersAndNoColourAreHonoured) {
  platform::terminal::TerminalCapabilities noColour;
  noColour.depth = platform::terminal::ColourDepth::kMonochrome;
  DoorBackend& door = open(Charset::kAscii, noColour);
  EXPECT_TRUE(door.monochrome());
  link_.take();
  door.present(sampleScreen());
  const std::string wire = link_.take();
  EXPECT_EQ(wire.find('\xC9'), std::string::npos);
  EXPECT_NE(wire.find('+'), std::string::npos) << "the corner as +";
  EXPECT_NE(wire.find("\x1b[1;7m"), std::string::npos) << "bright on blue as bold reverse";
  EXPECT_EQ(wire.find(";44"), std::string::npos) << "no colours";
  EXPECT_EQ(wire.find("[44"), std::string::npos) << "no colours";
}

// The caller's bytes as SyncTERM and other telnet terminals send them, telnet's commands
// among them, to the program's keys.
TEST_F(DoorBackendTest, TheCallersTelnetBytesBecomeThePcKeys) {
  const struct {
    const char* what;
    std::string in;
    std::vector<KeyPress> keys;
  } cases[] = {
      {"text", "Ann", {{'A', 0x1E}, {'n', 0x31}, {'n', 0x31}}},
      {"Enter as CR NUL", "\r\0"s, {kEnter}},
      {"Enter as CR LF", "\r\n", {kEnter}},
      {"options among the keys",
       "\xff\xfb\x18"
       "A\xff\xfd\x01",
       {{'A', 0x1E}}},
      {"a doubled IAC is the character FF", "\xff\xff", {{0xFF, 0}}},
      {"SyncTERM's End, PgDn and Ins", "\x1b[K\x1b[U\x1b[@", {kEnd, kPgDn, kIns}},
      {"a lone Esc, by its timer", "\x1b", {kEsc}},
      {"Ctrl F and 0 for Ctrl F10",
       "\x06"
       "0",
       {kCtrlF10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend_.reset();
    link_ = ScriptedLink{};
    backend_.emplace(link_, Charset::kCp437, platform::terminal::TerminalCapabilities{},
                     platform::KeyChords{.prefix = 0x06, .chords = {{'0', kCtrlF10}}});
    EXPECT_EQ(keysFrom(c.in), c.keys);
  }
}

// A CTerm says so in its device attributes, which are never typed: from then on its 08 is
// Backspace and its 7F Delete.
TEST_F(DoorBackendTest, ACtermsAnswerIsNoKeyAndMakesItsBackspaceAndDeleteWork) {
  open();
  EXPECT_EQ(keysFrom("\x08\x7f"), (std::vector<KeyPress>{kCtrlBackspace, kBackspace}));
  EXPECT_EQ(keysFrom("\x1b[=67;84;101;114;109;1;316c"), std::vector<KeyPress>{});
  EXPECT_EQ(keysFrom("\x08\x7f"), (std::vector<KeyPress>{kBackspace, kDel}));
}

TEST_F(DoorBackendTest, SplitSequencesAreWholeAndAWaitEndsAtItsDeadline) {
  DoorBackend& door = open();
  link_.arrivals.push_back({1ms, "\x1b["});
  link_.arrivals.push_back({2ms, "U"});
  EXPECT_EQ(keysOf(door.waitInput(std::nullopt)), std::vector<KeyPress>{kPgDn});
  EXPECT_EQ(door.now(), 2ms);
  link_.arrivals.push_back({10s, "A"});
  EXPECT_EQ(door.waitInput(5s), InputEvents{});
  EXPECT_EQ(door.now(), 5s);
}

// The window size the caller's terminal reports places the screen: centred in a larger one,
// the enlarge request in a smaller one, whose keys go nowhere.
TEST_F(DoorBackendTest, TheReportedWindowSizePlacesTheScreen) {
  DoorBackend& door = open();
  door.present(sampleScreen());
  link_.take();
  const auto naws = [](int columns, int rows) {
    return "\xff\xfa\x1f"s + char(0) + char(columns) + char(0) + char(rows) + "\xff\xf0";
  };
  EXPECT_EQ(keysFrom(naws(100, 31) + "x"), (std::vector<KeyPress>{{'x', 0x2D}}));
  testing_support::AnsiTerminalModel wide(31, 100);
  wide.feed(testing_support::cp437ToUtf8(link_.take()));
  EXPECT_EQ(wide.text(3, 10, 1), "╔");
  EXPECT_EQ(wide.text(5, 24, 4), "Anne");
  EXPECT_EQ(wide.faults, std::vector<std::string>{});

  EXPECT_EQ(keysFrom(naws(60, 20) + "y"), std::vector<KeyPress>{});
  const std::string request = link_.take();
  EXPECT_NE(request.find("80x24"), std::string::npos) << request;

  EXPECT_EQ(keysFrom(naws(80, 25) + "z"), (std::vector<KeyPress>{{'z', 0x2C}}));
  testing_support::AnsiTerminalModel exact(25, 80);
  exact.feed(testing_support::cp437ToUtf8(link_.take()));
  EXPECT_EQ(exact.text(2, 14, 4), "Anne") << "painted again in full";
}

TEST_F(DoorBackendTest, AHangUpEndsTheRunWithStatus129AndNothingIsSentAfterIt) {
  {
    DoorBackend& door = open();
    link_.hungUp = true;
    try {
      door.waitInput(std::nullopt);
      FAIL() << "no hang-up";
    } catch (const Shutdown& shutdown) {
      EXPECT_EQ(shutdown.exitCode, 129);
    }
  }
  backend_.reset();
  link_ = ScriptedLink{};
  DoorBackend& door = open();
  link_.refusesOutput = true;
  EXPECT_THROW(door.present(sampleScreen()), Shutdown);
  link_.refusesOutput = false;
  door.leave();
  EXPECT_EQ(link_.take(), "\x1b[?7l\x1b[c") << "only what went before the hang-up";
  EXPECT_THROW(door.waitInput(std::nullopt), Shutdown);
}

}  // namespace
