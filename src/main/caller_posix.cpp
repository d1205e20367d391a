// SPDX-License-Identifier: MIT
// The caller on Unix: standard input and output (a terminal, or a door's pty or pipes), or the
// telnet socket a DOOR32.SYS names where the program has it open.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "backends/terminal/signal_guard.h"
#include "backends/terminal/terminal_backend.h"
#include "form/fallback_keys.h"
#include "main/caller.h"
#include "main/messages.h"

namespace app {
namespace {

struct Line {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  platform::terminal::TerminalSetup setup;
};

bool isOpenSocket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

Line doorLine(const platform::DropFile& drop, std::optional<platform::Charset> charset) {
  Line line;
  line.setup.ansiBbs = true;
  line.setup.charset =
      charset.value_or(drop.ansi ? platform::Charset::kCp437 : platform::Charset::kAscii);
  // A board that runs the door under a pty writes its own socket's number, which is not
  // this process's: then the pty is the caller.
  if (drop.link == platform::DropFile::Link::kTelnet && drop.handle && isOpenSocket(*drop.handle)) {
    line.input = line.output = *drop.handle;
    line.setup.telnet = true;
  }
  return line;
}

class TerminalCaller : public Caller {
 public:
  explicit TerminalCaller(const Line& line)
      : backend_(line.input, line.output,
                 platform::terminal::environmentFrom(
                     [](const char* name) -> const char* { return std::getenv(name); }),
                 form::fallbackChords(), line.setup) {}

  platform::Backend& backend() override { return backend_; }
  void leave() override { backend_.leave(); }
  void endAsSignalled() override {
    if (auto signal = backend_.endingSignal()) platform::terminal::raiseWithDefaultAction(*signal);
  }

 private:
  platform::terminal::TerminalBackend backend_;
};

}  // namespace

std::variant<std::unique_ptr<Caller>, int> openCaller(const std::optional<platform::DropFile>& drop,
                                                      std::optional<platform::Charset> charset,
                                                      const std::string& /*doorFile*/) {
  Line line;
  line.setup.charset = charset;
  if (drop) {
    line = doorLine(*drop, charset);
    // A caller's pipe or socket that closes is a hang-up, told by the failed write, not a
    // signal that ends the program before it can keep what the caller typed.
    std::signal(SIGPIPE, SIG_IGN);
  } else if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("nodeapp: standard input and output must be an interactive terminal\n", stderr);
    return 2;
  }
  try {
    return std::make_unique<TerminalCaller>(line);
  } catch (const platform::terminal::UnsuitableTerminal& refusal) {
    tell(refusal.what());
    return 2;
  } catch (const std::exception& error) {
    return reportFailure("cannot set up the terminal", error.what());
  }
}

}  // namespace app
