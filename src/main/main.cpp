// SPDX-License-Identifier: MIT
// Reads the command line, runs the desk's commands or builds the caller's backend (caller.h)
// and the program on it, runs the program and returns its exit code. The terminal is always
// given back before anything is written to standard error; a refused command line never
// touches it.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command_line.h"
#include "cli/printable_text.h"
#include "desk/desk_commands.h"
#include "desk/output.h"
#include "form/call_limits.h"
#include "form/draft_place.h"
#include "form/program.h"
#include "main/caller.h"
#include "main/messages.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/drop_file.h"

namespace {

constexpr std::chrono::minutes kDoorIdleLimit{10};

using app::reportFailure;
using app::tell;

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

  // The board's limits: the caller's time left, and an idle limit (ten minutes in a door).
  form::CallLimits limits;
  if (line.idleMinutes) limits.idle = std::chrono::minutes(*line.idleMinutes);
  if (drop) {
    limits.timeLeft = drop->timeLeft;
    if (!limits.idle) limits.idle = kDoorIdleLimit;
  }

  auto opened = app::openCaller(drop, charset, line.doorFile ? line.doorFile->string() : "");
  if (const int* refused = std::get_if<int>(&opened)) return *refused;
  app::Caller& caller = *std::get<std::unique_ptr<app::Caller>>(opened);
  platform::Backend& base = caller.backend();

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
    caller.leave();
    return code;
  } catch (const platform::Shutdown& shutdown) {
    caller.leave();
    caller.endAsSignalled();
    return shutdown.exitCode;
  } catch (const std::exception& error) {
    caller.leave();
    return reportFailure("stopped by an error", error.what());
  }
}
