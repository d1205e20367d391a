// SPDX-License-Identifier: MIT
#include "backends/windows/console_signals.h"

#include <atomic>
#include <system_error>

namespace platform::windows {
namespace {

std::atomic<int> requested{0};  // the exit code asked for; 0: none
HANDLE wake = nullptr;          // manual reset: stays signalled once an end is asked for
HANDLE given = nullptr;         // set when the console has been given back
ConsoleRestore restoreOnCrash;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

void ask(int exitCode) {
  int none = 0;
  requested.compare_exchange_strong(none, exitCode);
  SetEvent(wake);
}

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ask(kInterruptExitCode);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ask(kHangUpExitCode);
      // Returning lets Windows end the process: not before the draft is written.
      WaitForSingleObject(given, kCloseGraceMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  if (restoreOnCrash.input != INVALID_HANDLE_VALUE) {
    SetConsoleMode(restoreOnCrash.input, restoreOnCrash.inputMode);
    SetConsoleActiveScreenBuffer(restoreOnCrash.shownBefore);
  }
  return previousFilter ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

ConsoleSignals::ConsoleSignals(const ConsoleRestore& restore) {
  requested = 0;
  // Made once: a close still in the handler of an earlier backend may wait on them.
  if (!wake) wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!given) given = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wake) ResetEvent(wake);
  if (given) ResetEvent(given);
  if (!wake || !given || !SetConsoleCtrlHandler(onControl, TRUE)) {
    const DWORD error = GetLastError();
    throw std::system_error(static_cast<int>(error), std::system_category(),
                            "cannot take the console's Ctrl Break and close");
  }
  restoreOnCrash = restore;
  previousFilter = SetUnhandledExceptionFilter(onCrash);
}

ConsoleSignals::~ConsoleSignals() {
  released();
  SetUnhandledExceptionFilter(previousFilter);
  restoreOnCrash = ConsoleRestore{};
  SetConsoleCtrlHandler(onControl, FALSE);
}

HANDLE ConsoleSignals::wakeEvent() const {
  return wake;
}

std::optional<int> ConsoleSignals::request() {
  const int code = requested.load();
  if (code == 0) return std::nullopt;
  return code;
}

void ConsoleSignals::released() {
  restoreOnCrash = ConsoleRestore{};
  if (given) SetEvent(given);
}

}  // namespace platform::windows
