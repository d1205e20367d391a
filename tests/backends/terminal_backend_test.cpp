// SPDX-License-Identifier: MIT
// The terminal backend on a pseudo-terminal pair inside the test: what it sends, and what it
// makes of the bytes, sizes and signals that come.

#include "backends/terminal/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "backends/terminal/terminal_questions.h"
#include "platform/pc_keys.h"

namespace platform::terminal {
namespace {

using namespace std::chrono_literals;

class TerminalBackendTest : public ::testing::Test {
 protected:
  // `answer`: what the terminal sends once it has been asked its device attributes (the
  // last question); nullopt for a terminal that answers nothing.
  void open(int rows, int columns, std::optional<std::string> answer = std::nullopt,
            std::chrono::milliseconds delay = 0ms) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &original_);
    TerminalEnvironment environment;
    environment.term = "xterm-256color";
    environment.lang = "C.UTF-8";
    std::thread terminal;
    if (answer) {
      terminal = std::thread([this, answer, delay] {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (entered_.find("\x1b[c") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
          entered_ += output();
        std::this_thread::sleep_for(delay);
        type(*answer);
      });
    }
    const auto start = std::chrono::steady_clock::now();
    backend_.emplace(slave_, slave_, environment);
    startUp_ = std::chrono::steady_clock::now() - start;
    if (terminal.joinable()) terminal.join();
    entered_ += output();  // what entering sent
  }

  void TearDown() override {
    backend_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Everything the backend has sent since the last call.
  std::string output() {
    std::string out;
    char buffer[65536];
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
    // The pair is not the test's controlling terminal: the kernel's SIGWINCH goes elsewhere.
    ::raise(SIGWINCH);
  }

  InputEvents waitFor(Time within) { return backend_->waitInput(backend_->now() + within); }

  int master_ = -1;
  int slave_ = -1;
  std::string entered_;
  std::chrono::steady_clock::duration startUp_{};
  termios original_{};
  std::optional<TerminalBackend> backend_;
};

KeyPress onlyKey(const InputEvents& events) {
  EXPECT_EQ(events.size(), 1u);
  if (events.size() != 1 || !std::holds_alternative<KeyPress>(events[0])) return {};
  return std::get<KeyPress>(events[0]);
}

TEST_F(TerminalBackendTest, SetsRawModeAndGivesTheSettingsBackOnLeaving) {
  open(25, 80);
  termios raw{};
  ::tcgetattr(slave_, &raw);
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(raw.c_oflag & OPOST) << "a line feed the renderer sends must only move down";

  backend_->leave();
  termios after{};
  ::tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
  EXPECT_EQ(after.c_iflag, original_.c_iflag);
  EXPECT_EQ(after.c_cflag, original_.c_cflag);
  const std::string bytes = output();
  EXPECT_TRUE(bytes.ends_with("\x1b[?1049l")) << bytes;
  // Nothing is sent once the terminal is given back.
  backend_->beep();
  EXPECT_EQ(output(), "");
}

// A terminal that answers its cursor style and colour gets both back as it answered, and a
// key typed while the program waited for the answers is not lost.
TEST_F(TerminalBackendTest, TheCursorComesBackAsTheTerminalAnsweredAndTypedKeysAreKept) {
  open(25, 80, "x\x1bP1$r2 q\x1b\\\x1b]12;rgb:1234/5678/9abc\x1b\\\x1b[?62;22c");
  EXPECT_NE(entered_.find("\x1bP$q q\x1b\\"), std::string::npos) << "the style was not asked";
  EXPECT_NE(entered_.find("\x1b]12;?\x1b\\"), std::string::npos) << "the colour was not asked";
  EXPECT_NE(entered_.find("\x1b]12;rgb:ff/ff/ff\x1b\\"), std::string::npos);
  EXPECT_EQ(onlyKey(backend_->waitInput(std::nullopt)).character, 'x');
  backend_->leave();
  const std::string bytes = output();
  EXPECT_NE(bytes.find("\x1b[2 q"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b]12;rgb:1234/5678/9abc\x1b\\"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1b[0 q"), std::string::npos) << "a guess at the default shape";
  EXPECT_EQ(bytes.find("\x1b]112"), std::string::npos) << "a reset some terminals ignore";
  EXPECT_LT(bytes.rfind("\x1b[0m"), bytes.find("\x1b[H\x1b[2J\x1b[?1049l"))
      << "the screen erased in the terminal's default colours: " << bytes;
}

// Over a slow link the answers come after the limit: the program has gone on without them,
// and takes them up when they come, never as keys.
TEST_F(TerminalBackendTest, AnswersThatComeLateAreTakenUpWhenTheyCome) {
  open(25, 80, "\x1bP1$r2 q\x1b\\\x1b]12;rgb:1234/5678/9abc\x1b\\\x1b[?62;22c",
       std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerLimit) + 100ms);
  EXPECT_EQ(entered_.find("\x1b]12;rgb:ff"), std::string::npos) << "set before the answer came";
  platform::VideoMemory screen;
  screen.blank(0, 0, 24, 79, 0x17);
  screen.cursor.startLine = 0;  // insert
  backend_->present(screen);
  EXPECT_EQ(output().find("\x1b[1 q"), std::string::npos) << "a shape set without an answer";
  EXPECT_TRUE(waitFor(200ms).empty()) << "an answer was taken for a key";
  const std::string after = output();
  EXPECT_NE(after.find("\x1b]12;rgb:ff/ff/ff\x1b\\"), std::string::npos) << after;
  EXPECT_NE(after.find("\x1b[1 q"), std::string::npos) << after;
  backend_->leave();
  const std::string bytes = output();
  EXPECT_NE(bytes.find("\x1b[2 q"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b]12;rgb:1234/5678/9abc\x1b\\"), std::string::npos) << bytes;
}

// A terminal that answers nothing holds the program for the answers' time limit only, and
// has nothing of its cursor changed.
TEST_F(TerminalBackendTest, ATerminalThatAnswersNothingIsWaitedForOnlyUpToTheLimit) {
  open(25, 80);
  EXPECT_LT(startUp_, kAnswerLimit + 2s) << "the program waited past the limit";
  EXPECT_EQ(entered_.find("\x1b]12;rgb"), std::string::npos) << "a cursor colour was set";
  backend_->leave();
  const std::string bytes = output();
  EXPECT_EQ(bytes.find(" q"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1b]"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[H\x1b[2J\x1b[?1049l"), std::string::npos) << bytes;
}

// (Sequences split across reads are the decoder's to reassemble; its tests cover them without
// depending on real time.)
TEST_F(TerminalBackendTest, KeysArriveAsPcKeys) {
  open(25, 80);
  type("\x1b[21;5~");
  EXPECT_EQ(onlyKey(backend_->waitInput(std::nullopt)), (KeyPress{0, 103}));
  type("\x7f");
  EXPECT_EQ(onlyKey(backend_->waitInput(std::nullopt)), keys::kBackspace);
}

TEST_F(TerminalBackendTest, LoneEscComesOnItsOwnWhenNothingFollows) {
  open(25, 80);
  type("\x1b");
  // A wait without a deadline still ends: the Esc resolves on its timer.
  EXPECT_EQ(onlyKey(backend_->waitInput(std::nullopt)), keys::kEsc);
}

TEST_F(TerminalBackendTest, DeadlinesEndTheWaitWithNothing) {
  open(25, 80);
  EXPECT_TRUE(backend_->waitInput(backend_->now() - 1s).empty());
  const Time start = backend_->now();
  EXPECT_TRUE(waitFor(20ms).empty());
  EXPECT_GE(backend_->now() - start, 20ms);
  // Input already waiting is collected by a wait whose deadline has passed.
  type("a");
  ::usleep(10'000);
  EXPECT_EQ(onlyKey(backend_->waitInput(backend_->now())).character, 'a');
}

TEST_F(TerminalBackendTest, MouseReportsAreMovedToScreenCellsAndKeptToItsEdge) {
  open(30, 100);  // the screen's top-left cell is the terminal's row 2, column 10 (0-based)
  backend_->setMouseReporting(true);
  EXPECT_EQ(output(), "\x1b[?1000h\x1b[?1002h\x1b[?1006h");

  type("\x1b[<0;11;3M");  // terminal cell (2, 10): the screen's first cell
  EXPECT_EQ(backend_->waitInput(std::nullopt), (InputEvents{MouseReport{0, 0, 1}}));
  type("\x1b[<0;90;27m");  // terminal cell (26, 89): the screen's last cell
  EXPECT_EQ(backend_->waitInput(std::nullopt), (InputEvents{MouseReport{79, 24, 0}}));
  // Around the screen the pointer stays on its edge, as a PC's pointer never leaves the
  // screen, and the buttons still change: a button let go out there is not held for ever.
  type("\x1b[<0;10;3M");  // left of the first cell
  EXPECT_EQ(waitFor(1s), (InputEvents{MouseReport{0, 0, 1}}));
  type("\x1b[<0;95;40m");  // below and right of the last cell
  EXPECT_EQ(waitFor(1s), (InputEvents{MouseReport{79, 24, 0}}));
  type("\x1b[<0;40;1M");  // above row 1
  EXPECT_EQ(waitFor(1s), (InputEvents{MouseReport{29, 0, 1}}));
  type("\x1b[<0;40;1m");
  EXPECT_EQ(waitFor(1s), (InputEvents{MouseReport{29, 0, 0}}));

  backend_->setMouseReporting(false);
  EXPECT_EQ(output(), "\x1b[?1000l\x1b[?1002l\x1b[?1006l");
}

// The emulated PC hands the program one change of the buttons at a time; the backend hands
// the PC all it read, in order.
TEST_F(TerminalBackendTest, ClickReadInOnePieceIsHandedOverWholeAndInOrder) {
  open(25, 80);
  type("\x1b[<0;5;6M\x1b[<0;5;6mx");
  EXPECT_EQ(
      backend_->waitInput(std::nullopt),
      (InputEvents{MouseReport{4, 5, 1}, MouseReport{4, 5, 0}, platform::keys::character('x')}));
}

TEST_F(TerminalBackendTest, SmallTerminalShowsTheRequestAndTheScreenOnceLargeEnough) {
  open(23, 80);
  platform::VideoMemory screen;
  screen.blank(0, 0, 24, 79, 0x1F);
  screen.setCell(0, 0, 'Q', 0x1F);
  backend_->present(screen);
  const std::string request = output();
  EXPECT_NE(request.find("80x24"), std::string::npos) << request;
  EXPECT_EQ(request.find('Q'), std::string::npos);
  backend_->present(screen);
  EXPECT_EQ(output(), "") << "the request is sent once";
  // Nothing unseen can be pressed; a button is still let go.
  backend_->setMouseReporting(true);
  output();
  type("\x1b[<0;5;6M\x1b[<0;5;6m");
  EXPECT_EQ(waitFor(1s), (InputEvents{MouseReport{4, 5, 0}}));

  resize(25, 80);
  EXPECT_TRUE(waitFor(10ms).empty());
  const std::string shown = output();
  EXPECT_NE(shown.find('Q'), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[2J"), std::string::npos) << "the request is cleared away";
}

TEST_F(TerminalBackendTest, TerminationSignalEndsTheWait) {
  open(25, 80);
  ::raise(SIGTERM);
  try {
    backend_->waitInput(std::nullopt);
    FAIL() << "the wait went on after SIGTERM";
  } catch (const Shutdown& shutdown) {
    EXPECT_EQ(shutdown.exitCode, 128 + SIGTERM);
  }
  EXPECT_EQ(backend_->endingSignal(), SIGTERM);
}

TEST_F(TerminalBackendTest, HangUpEndsTheWait) {
  open(25, 80);
  ::close(master_);
  master_ = -1;
  try {
    backend_->waitInput(std::nullopt);
    FAIL() << "the wait went on after the terminal hung up";
  } catch (const Shutdown& shutdown) {
    EXPECT_EQ(shutdown.exitCode, 128 + SIGHUP);
  }
  EXPECT_EQ(backend_->endingSignal(), std::nullopt);
}

}  // namespace
}  // namespace platform::terminal
