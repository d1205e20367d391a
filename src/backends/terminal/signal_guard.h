// SPDX-License-Identifier: MIT
#pragma once
// The signals that concern a program holding the terminal. Handlers do only what is safe in a
// signal handler: they write one byte naming the signal into a self-pipe, so that the waiting
// loop wakes and acts, and where the program cannot go on (a crash, a second termination
// request, a stop) they restore the terminal with pre-built bytes and tcsetattr themselves.
//
// - SIGWINCH, SIGCONT: reported through the pipe only.
// - SIGTERM, SIGHUP, SIGINT, SIGQUIT: reported through the pipe; the loop ends the run and
//   main re-raises the signal once the terminal is restored. A second one restores at once and
//   ends the process by that signal, in case the run does not reach a wait; while the terminal
//   is being given back the ordinary way it lets that finish. They interrupt a
//   write to a terminal that has stopped reading (no restart) and make its output
//   non-blocking, so that the program is never held in a write past them.
// Every restore tries its bytes for a bounded time only (bounded_write.h).
// - SIGTSTP: the terminal is restored and the process stops; on waking the terminal is set up
//   again at once (so that output under way goes on on the program's screen, not the shell's)
//   and SIGCONT is reported, so that the loop repaints.
// - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: the terminal is restored, then the signal is
//   raised again with its default action.

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::terminal {

class SignalGuard {
 public:
  struct Terminal {
    int input = 0;       // the descriptor whose settings are restored
    int output = 1;      // where the restoring bytes go
    termios original{};  // the settings found on entry
    termios raw{};       // the settings the program runs with
    std::string enter;   // the bytes that turn our modes on
    std::string leave;   // the bytes that turn our modes off again
  };

  // Installs the handlers; only one guard may exist at a time (the handlers are process-wide).
  explicit SignalGuard(const Terminal& terminal);
  ~SignalGuard();  // the dispositions found on entry come back
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Readable while signals wait to be taken.
  int wakeDescriptor() const { return pipeRead_; }
  // The signals that came since the last call, in order of arrival.
  std::vector<int> takeSignals();
  // Whether a termination signal has come (read without a system call).
  static bool terminationRequested();
  // The first termination signal that came, if one did; it is also reported through the pipe.
  std::optional<int> terminationSignal() const;
  // The terminal was restored the ordinary way: from now on the handlers leave it alone.
  void disarm();
  // New bytes for turning the modes on and off, once the terminal's answers have decided
  // them; the handlers are held off while they change.
  void setModeBytes(const std::string& enter, const std::string& leave);

 private:
  void release();

  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  std::vector<std::pair<int, struct sigaction>> previous_;
};

// Ends the process by `signal` with its default action (used after the terminal is restored,
// so that the exit status is the signal's). Returns only if the signal did not end it.
void raiseWithDefaultAction(int signal);

}  // namespace platform::terminal
