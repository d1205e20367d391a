// SPDX-License-Identifier: MIT
#pragma once
// The console's control events as requests to end the run, the way the terminal backend
// takes its termination signals: Ctrl Break and Ctrl C (which reaches the program only from
// another program, the console's own Ctrl C being a key) ask to end as an interrupt does,
// the window's close, a log-off or a shutdown as a hang-up does. Windows runs the handler on
// a thread of its own and ends the process once it returns from a close: it waits there until
// the backend has given the console back, for at most kCloseGraceMilliseconds.
//
// And the console put back after a crash: an exception nobody catches restores the modes
// the backend changed before Windows ends the process.

#include <windows.h>

#include <optional>

namespace platform::windows {

// Windows allows a closing console's handler five seconds.
inline constexpr DWORD kCloseGraceMilliseconds = 4500;

// The exit codes of the two kinds of ending, as on Unix: 128 + SIGINT and 128 + SIGHUP.
inline constexpr int kInterruptExitCode = 130;
inline constexpr int kHangUpExitCode = 129;

// What leave() puts back, for the crash handler too.
struct ConsoleRestore {
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  HANDLE shownBefore = INVALID_HANDLE_VALUE;  // the screen buffer active when we came
};

// One at a time: the handler and the request are the process's.
class ConsoleSignals {
 public:
  // Installs the handlers. Throws std::system_error when the console refuses the handler.
  explicit ConsoleSignals(const ConsoleRestore& restore);
  ~ConsoleSignals();  // lets a waiting close go on, and removes the handlers
  ConsoleSignals(const ConsoleSignals&) = delete;
  ConsoleSignals& operator=(const ConsoleSignals&) = delete;

  // Signalled when an end is asked for; for WaitForMultipleObjects.
  HANDLE wakeEvent() const;
  // The exit code the run should end with, once an end was asked for.
  static std::optional<int> request();
  // The console has been given back: a close waiting in the handler may end the process.
  void released();
};

}  // namespace platform::windows
