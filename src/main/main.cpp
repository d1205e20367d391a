// SPDX-License-Identifier: MIT
// Reads the command line, builds the terminal backend (on Windows the console backend) and
// the program on it, runs the program and returns its exit code. The terminal is always given
// back before anything is written to standard error; a refused command line never touches it.

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/printable_text.h"
#include "desk/desk_commands.h"
#include "desk/output.h"
#include "form/call_limits.h"
#include "form/draft_place.h"
#include "form/fallback_keys.h"
#include "form/program.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/drop_file.h"
#ifdef _WIN32
#include "backends/terminal_wire/terminal_capabilities.h"
#include "backends/windows/console_backend.h"
#include "backends/windows_door/door_backend.h"
#include "backends/windows_door/winsock_link.h"
#else
#include "backends/terminal/signal_guard.h"
#include "backends/terminal/terminal_backend.h"
#endif

namespace {

constexpr std::chrono::minutes kDoorIdleLimit{10};

// Every message goes to standard error through cli::printable: what it echoes (an operand,
// a name, TERM) may hold control characters, which are shown, never sent to the terminal.
void tell(const std::string& message) {
  std::fprintf(stderr, "nodeapp: %s\n", cli::printable(message).c_str());
}

int reportFailure(const char* what, const char* why) {
  tell(std::string(what) + ": " + why);
  return 1;
}

// The draft of unsaved values goes to the user's state directory, under the directory the
// form saves in and, for a door's caller, under the caller's name, so that callers on other
// nodes keep drafts of their own; without a usable HOME or XDG_STATE_HOME there is none.
std::optional<form::DraftPlace> draftPlace(const std::filesystem::path& directory,
                                           std::string caller = {}) {
  auto state = form::stateDirectoryFrom([](const char* name) { return std::getenv(name); });
  if (!state) return std::nullopt;
  std::error_code error;
  std::filesystem::path saveDirectory =
      std::filesystem::canonical(directory.empty() ? "." : directory, error);
  if (error) return std::nullopt;
  return form::DraftPlace{std::move(*state),
                          form::DraftKey{std::move(saveDirectory), std::move(caller)}};
}

// Who a door's caller is, for their draft: the name the board knows them by, or their node.
std::string callerOf(const platform::DropFile& drop) {
  if (!drop.realName.empty()) return drop.realName;
  return "node " + std::to_string(drop.node);
}

int refuse(const std::string& problem) {
  tell(problem);
  std::fputs("Try 'nodeapp --help' for more information.\n", stderr);
  return 2;
}

// Help and version go to standard output; a failed write is a failure (as with a full disk).
int print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return reportFailure("cannot write to standard output", std::strerror(errno));
  return 0;
}

// What the desk writes for people to read (its messages, the faults and the table), each
// line through cli::printable: a file's name may hold control characters.
class PrintableLines : public desk::Output {
 public:
  explicit PrintableLines(desk::Output& to) : to_(to) {}
  void write(std::string_view text) override {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      to_.write(cli::printable(text.substr(start, end - start)));
      if (end < text.size()) to_.write("\n");
      start = end + 1;
    }
  }

 private:
  desk::Output& to_;
};

// --check, --list and --export: the files read and written out, no terminal needed.
int runDesk(const cli::CommandLine& line) {
  // Large blocks: a listing of many applications is written in few system calls.
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{64} * 1024);
  desk::StreamOutput out(stdout);
  desk::StreamOutput errorStream(stderr, &out);
  PrintableLines shown(out);
  PrintableLines errors(errorStream);
  int status = 0;
  switch (line.action) {
    case cli::CommandLine::Action::Check:
      status = desk::checkApplications(line.operands, {.out = shown, .errors = errors});
      break;
    case cli::CommandLine::Action::List:
      status = desk::listApplications(line.operands, desk::outputWidth(STDOUT_FILENO),
                                      {.out = shown, .errors = errors});
      break;
    default:
      // The values as they are: CSV and JSON are read by programs (JSON escapes controls).
      status = desk::exportApplications(line.exportFormat == cli::CommandLine::ExportFormat::Json
                                            ? desk::ExportFormat::Json
                                            : desk::ExportFormat::Csv,
                                        line.operands, {.out = out, .errors = errors});
      break;
  }
  if (!out.finish()) return reportFailure("cannot write to standard output", std::strerror(errno));
  return status;
}

#ifdef _WIN32
// Where the caller is on Windows: in the console, or, for a door's caller, on the telnet
// socket the board hands over, whose handle a DOOR32.SYS names.
struct WindowsLine {
  std::optional<platform::windows_door::WinsockLink> socket;
  std::optional<platform::windows_door::DoorBackend> door;
  std::optional<platform::windows::ConsoleBackend> console;

  platform::Backend& backend() {
    if (door) return *door;
    return *console;
  }
  void leave() {
    if (door) door->leave();
    if (console) console->leave();
  }
};

// A door's caller on the socket a DOOR32.SYS names: the screen in code page 437 (ASCII where
// the drop file says so), as the environment allows (NO_COLOR).
void takeDoorSocket(WindowsLine& caller, const platform::DropFile& drop,
                    std::optional<platform::Charset> charset) {
  caller.socket.emplace(static_cast<std::uintptr_t>(*drop.handle));
  const auto found = platform::terminal::detectCapabilities(platform::terminal::environmentFrom(
      [](const char* name) -> const char* { return std::getenv(name); }));
  caller.door.emplace(
      *caller.socket,
      charset.value_or(drop.ansi ? platform::Charset::kCp437 : platform::Charset::kAscii), found,
      form::fallbackChords());
}
#else
// Where the caller is and how to talk to them: standard input and output (a pty, or pipes),
// or the telnet socket a DOOR32.SYS names where the program has it open.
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
#endif

}  // namespace

int main(int argc, char** argv) {
  const cli::CommandLine line = cli::parseCommandLine({argv + 1, argv + argc});
  switch (line.action) {
    case cli::CommandLine::Action::Help:
      return print(cli::usageText());
    case cli::CommandLine::Action::Version:
      return print(cli::versionText());
    case cli::CommandLine::Action::Refuse:
      return refuse(line.problem);
    case cli::CommandLine::Action::Check:
    case cli::CommandLine::Action::List:
    case cli::CommandLine::Action::Export:
      return runDesk(line);
    case cli::CommandLine::Action::Run:
      break;
  }
  std::optional<platform::Charset> charset;
  if (line.charset) {
    charset = platform::charsetNamed(*line.charset);
    if (!charset)
      return refuse("invalid argument '" + *line.charset +
                    "' for '--charset' (utf-8, cp437 or ascii)");
  }
  if (const auto problem = cli::directoryProblem(line.directory)) return refuse(*problem);
  if (const auto warning = cli::directoryWarning(line.directory)) tell(*warning);

  std::optional<platform::DropFile> drop;
  if (line.doorFile) {
    try {
      drop = platform::readDropFile(*line.doorFile);
    } catch (const platform::DropFileError& error) {
      tell(error.what());
      return 2;
    }
  }
#ifdef _WIN32
  if (drop && drop->link == platform::DropFile::Link::kSerial) {
    tell("'" + line.doorFile->string() +
         "' puts the caller on a serial line, which the program does not take on Windows: set "
         "the door up with DOOR32.SYS for telnet (comm type 2) or for a local call");
    return 2;
  }
#else
  Line caller;
  caller.setup.charset = charset;
  if (drop) {
    caller = doorLine(*drop, charset);
    // A caller's pipe or socket that closes is a hang-up, told by the failed write, not a
    // signal that ends the program before it can keep what the caller typed.
    std::signal(SIGPIPE, SIG_IGN);
  } else if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("nodeapp: standard input and output must be an interactive terminal\n", stderr);
    return 2;
  }
#endif

  // The board's limits: the caller's time left, and an idle limit (ten minutes in a door).
  form::CallLimits limits;
  if (line.idleMinutes) limits.idle = std::chrono::minutes(*line.idleMinutes);
  if (drop) {
    limits.timeLeft = drop->timeLeft;
    if (!limits.idle) limits.idle = kDoorIdleLimit;
  }

#ifdef _WIN32
  WindowsLine caller;
  try {
    if (drop && drop->link == platform::DropFile::Link::kTelnet)
      takeDoorSocket(caller, *drop, charset);
    else
      caller.console.emplace(form::fallbackChords());
  } catch (const platform::windows_door::UnusableSocket& refusal) {
    tell("cannot use the socket that '" + line.doorFile->string() + "' names: " + refusal.what());
    return 2;
  } catch (const platform::Shutdown& hangUp) {
    return hangUp.exitCode;  // the caller was gone before the form began
  } catch (const platform::windows::UnsuitableConsole& refusal) {
    tell(refusal.what());
    return 2;
  } catch (const std::exception& error) {
    return reportFailure("cannot set up the console", error.what());
  }
  platform::Backend& base = caller.backend();
  const auto leave = [&caller] { caller.leave(); };
#else
  std::optional<platform::terminal::TerminalBackend> backend;
  try {
    backend.emplace(caller.input, caller.output,
                    platform::terminal::environmentFrom(
                        [](const char* name) -> const char* { return std::getenv(name); }),
                    form::fallbackChords(), caller.setup);
  } catch (const platform::terminal::UnsuitableTerminal& refusal) {
    tell(refusal.what());
    return 2;
  } catch (const std::exception& error) {
    return reportFailure("cannot set up the terminal", error.what());
  }
  platform::Backend& base = *backend;
  const auto leave = [&backend] { backend->leave(); };
#endif

  try {
    form::LimitedBackend limited(base, limits);
    platform::Backend& seam =
        limits.timeLeft || limits.idle ? static_cast<platform::Backend&>(limited) : base;
    form::Program program(seam, line.directory,
                          draftPlace(line.directory, drop ? callerOf(*drop) : std::string()));
    if (drop) {
      program.setCallerName(drop->realName);
      program.keepEveryApplication();
    }
    const int code = program.run();
    leave();
    return code;
  } catch (const platform::Shutdown& shutdown) {
    leave();
#ifndef _WIN32
    // Ended by a signal: end by that same signal, so that the parent sees why.
    if (auto signal = backend->endingSignal()) platform::terminal::raiseWithDefaultAction(*signal);
#endif
    return shutdown.exitCode;
  } catch (const std::exception& error) {
    leave();
    return reportFailure("stopped by an error", error.what());
  }
}
