// Builds the terminal backend and the program on it, runs the program and returns its exit
// code. The terminal is always given back before anything is written to standard error.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "form/program.h"
#include "platform/backend.h"
#include "platform/terminal/signal_guard.h"
#include "platform/terminal/terminal_backend.h"

namespace {

int reportFailure(const char* what, const char* why) {
  std::fprintf(stderr, "nodeapp: %s: %s\n", what, why);
  return 1;
}

}  // namespace

int main() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs(
        "nodeapp: needs an interactive terminal (standard input and output must be a "
        "terminal)\n",
        stderr);
    return 2;
  }

  std::optional<platform::terminal::TerminalBackend> backend;
  try {
    backend.emplace();
  } catch (const std::exception& error) {
    return reportFailure("cannot set up the terminal", error.what());
  }

  try {
    form::Program program(*backend);
    const int code = program.run();
    backend->leave();
    return code;
  } catch (const platform::Shutdown& shutdown) {
    backend->leave();
    // Ended by a signal: end by that same signal, so that the parent sees why.
    if (auto signal = backend->endingSignal()) platform::terminal::raiseWithDefaultAction(*signal);
    return shutdown.exitCode;
  } catch (const std::exception& error) {
    backend->leave();
    return reportFailure("stopped by an error", error.what());
  }
}
