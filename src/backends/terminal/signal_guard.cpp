// SPDX-License-Identifier: MIT
#include "backends/terminal/signal_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "backends/terminal/bounded_write.h"

namespace platform::terminal {
namespace {

constexpr int kReported[] = {SIGWINCH, SIGCONT};
constexpr int kTermination[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A signal handler can reach nothing but static storage, so what it needs is copied here when
// the guard is installed. Being the process's rather than the guard's, it is filled by one
// guard at a time.
struct HandlerState {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t armed = 0;  // the terminal is ours and must be restored
  volatile sig_atomic_t terminations = 0;
  volatile sig_atomic_t terminationSignal = 0;  // the first termination signal, 0 before one
  // Set after a byte is written to the pipe, so that taking signals costs no system call
  // while none came.
  volatile sig_atomic_t pending = 0;
  int input = -1;
  int output = -1;
  int pipeWrite = -1;
  int outputFlags = -1;  // the output's file status flags found on entry
  termios original{};
  termios raw{};
  std::array<char, 256> enter{};
  std::size_t enterLength = 0;
  std::array<char, 256> leave{};
  std::size_t leaveLength = 0;
  stack_t previousStack{};
  bool stackInstalled = false;
};
HandlerState state;
// A crash from a stack overflow leaves no stack to run the handler on: it runs on this one.
// Zero-initialised, so it takes no room in the program file and no memory until used.
alignas(16) char crashStack[64 * 1024];

// Async-signal-safe: bounded writes, fcntl(), tcflush() and tcsetattr() only. A terminal
// that has stopped reading holds neither for longer than the leave limit.
void restoreTerminalFromHandler() {
  if (state.armed) {
    sendLeaveWithin(state.output, state.leave.data(), state.leaveLength, kLeaveLimitMilliseconds);
    ::tcflush(state.input, TCIFLUSH);
    ::tcsetattr(state.input, TCSANOW, &state.original);
  }
  if (state.outputFlags >= 0) ::fcntl(state.output, F_SETFL, state.outputFlags);
}

void setUpTerminalFromHandler() {
  ::tcsetattr(state.input, TCSANOW, &state.raw);
  writeWithin(state.output, state.enter.data(), state.enterLength, kLeaveLimitMilliseconds);
}

void report(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; the byte may be dropped then.
  [[maybe_unused]] const ssize_t n = ::write(state.pipeWrite, &byte, 1);
  state.pending = 1;
}

void dieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

void onReported(int signal) {
  const int saved = errno;
  report(signal);
  errno = saved;
}

void onTermination(int signal) {
  const int saved = errno;
  const bool again = state.terminations > 0;
  state.terminations = 1;
  if (again) {
    // Disarmed, the terminal is being given back the ordinary way, which takes a bounded
    // time and then ends the process by the first signal: dying here would cut it short.
    if (!state.armed) {
      errno = saved;
      return;
    }
    restoreTerminalFromHandler();
    dieBy(signal);
  }
  state.terminationSignal = signal;
  // A write blocked on a terminal that does not read is interrupted by this signal (the
  // handler does not restart it); one about to begin finds the terminal non-blocking, so no
  // write can hold the program past this point. The flags come back when the terminal is
  // given back.
  if (state.armed && state.outputFlags >= 0)
    ::fcntl(state.output, F_SETFL, state.outputFlags | O_NONBLOCK);
  report(signal);
  errno = saved;
}

void onCrash(int signal) {
  restoreTerminalFromHandler();
  dieBy(signal);
}

void onStop(int signal) {
  const int saved = errno;
  const bool armed = state.armed;
  restoreTerminalFromHandler();
  // Stop with the default action; the process goes on from here after SIGCONT. (In an
  // orphaned process group the kernel discards the stop and the call returns at once.)
  struct sigaction ours {};
  ::sigaction(signal, nullptr, &ours);
  dieBy(signal);
  ::sigaction(signal, &ours, nullptr);
  if (armed && state.armed) {
    setUpTerminalFromHandler();
    report(SIGCONT);
  }
  errno = saved;
}

void install(int signal, void (*handler)(int), int flags,
             std::vector<std::pair<int, struct sigaction>>& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Handlers must not interrupt each other halfway through a restore.
  for (int other : {SIGWINCH, SIGCONT, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP})
    sigaddset(&action.sa_mask, other);
  action.sa_flags = flags;
  struct sigaction old {};
  if (::sigaction(signal, &action, &old) != 0)
    throw std::system_error(errno, std::generic_category(), "sigaction");
  previous.emplace_back(signal, old);
}

}  // namespace

SignalGuard::SignalGuard(const Terminal& terminal) {
  if (state.installed) throw std::logic_error("only one SignalGuard at a time");
  if (terminal.leave.size() > state.leave.size() || terminal.enter.size() > state.enter.size())
    throw std::length_error("the terminal's mode bytes do not fit");
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  pipeRead_ = fds[0];
  pipeWrite_ = fds[1];

  state.input = terminal.input;
  state.output = terminal.output;
  state.pipeWrite = pipeWrite_;
  state.original = terminal.original;
  state.raw = terminal.raw;
  std::memcpy(state.enter.data(), terminal.enter.data(), terminal.enter.size());
  state.enterLength = terminal.enter.size();
  std::memcpy(state.leave.data(), terminal.leave.data(), terminal.leave.size());
  state.leaveLength = terminal.leave.size();
  state.terminations = 0;
  state.terminationSignal = 0;
  state.outputFlags = ::fcntl(terminal.output, F_GETFL);
  state.pending = 0;
  state.armed = 1;
  state.installed = 1;

  try {
    for (int signal : kReported) install(signal, onReported, SA_RESTART, previous_);
    for (int signal : kTermination) install(signal, onTermination, 0, previous_);
    install(SIGTSTP, onStop, SA_RESTART, previous_);
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    state.stackInstalled = ::sigaltstack(&stack, &state.previousStack) == 0;
    for (int signal : kCrash) install(signal, onCrash, SA_ONSTACK, previous_);
  } catch (...) {
    release();
    throw;
  }
}

SignalGuard::~SignalGuard() {
  release();
}

void SignalGuard::release() {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
    ::sigaction(it->first, &it->second, nullptr);
  previous_.clear();
  if (state.stackInstalled) ::sigaltstack(&state.previousStack, nullptr);
  state.stackInstalled = false;
  state.armed = 0;
  state.installed = 0;
  if (pipeRead_ >= 0) ::close(pipeRead_);
  if (pipeWrite_ >= 0) ::close(pipeWrite_);
  pipeRead_ = pipeWrite_ = -1;
}

std::vector<int> SignalGuard::takeSignals() {
  std::vector<int> signals;
  if (!state.pending) return signals;
  // Cleared before reading: a signal that comes meanwhile sets it again, at worst costing
  // one empty read later.
  state.pending = 0;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = ::read(pipeRead_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    signals.insert(signals.end(), buffer, buffer + n);
  }
  return signals;
}

bool SignalGuard::terminationRequested() {
  return state.installed && state.terminations;
}

std::optional<int> SignalGuard::terminationSignal() const {
  if (state.terminationSignal == 0) return std::nullopt;
  return static_cast<int>(state.terminationSignal);
}

void SignalGuard::disarm() {
  state.armed = 0;
}

void SignalGuard::setModeBytes(const std::string& enter, const std::string& leave) {
  if (leave.size() > state.leave.size() || enter.size() > state.enter.size())
    throw std::length_error("the terminal's mode bytes do not fit");
  sigset_t held, previous;
  sigemptyset(&held);
  for (int signal : kReported) sigaddset(&held, signal);
  for (int signal : kTermination) sigaddset(&held, signal);
  sigaddset(&held, SIGTSTP);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  std::memcpy(state.enter.data(), enter.data(), enter.size());
  state.enterLength = enter.size();
  std::memcpy(state.leave.data(), leave.data(), leave.size());
  state.leaveLength = leave.size();
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void raiseWithDefaultAction(int signal) {
  dieBy(signal);
}

}  // namespace platform::terminal
