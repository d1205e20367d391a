// SPDX-License-Identifier: MIT
#include "backends/terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "backends/terminal/bounded_write.h"
#include "backends/terminal/terminal_questions.h"
#include "backends/terminal_keys/key_decoder.h"

namespace platform::terminal {
namespace {

constexpr int kHangUpExitCode = 128 + SIGHUP;
// How long the end of a run waits for keys typed before a termination signal to arrive.
constexpr int kLastKeysMilliseconds = 50;

bool isTermination(int signal) {
  return signal == SIGTERM || signal == SIGHUP || signal == SIGINT || signal == SIGQUIT;
}

timespec toTimespec(Time duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec spec{};
  spec.tv_sec = static_cast<time_t>(seconds.count());
  spec.tv_nsec = static_cast<long>((duration - seconds).count());
  return spec;
}

}  // namespace

namespace {

// Checked before anything else, so that such a terminal is left untouched.
TerminalCapabilities suitableCapabilities(const TerminalEnvironment& environment,
                                          const TerminalSetup& setup) {
  TerminalCapabilities capabilities = detectCapabilities(environment);
  if (setup.ansiBbs) return ansiBbsCapabilities(capabilities);
  if (!capabilities.cursorAddressing) {
    const std::string term = environment.term.value_or("");
    throw UnsuitableTerminal("needs a terminal with cursor addressing (TERM is " +
                             (environment.term
                                  ? (term.empty() ? std::string("empty") : "\"" + term + "\"")
                                  : std::string("not set")) +
                             ")");
  }
  return capabilities;
}

std::optional<TtyMode> ttyOf(int input, const TerminalSetup& setup) {
  // A door may be handed pipes or a socket; anything else must be a terminal.
  if (setup.ansiBbs && ::isatty(input) == 0) return std::nullopt;
  return TtyMode(input);
}

RenderOptions renderOptionsFor(const TerminalCapabilities& capabilities, Charset charset,
                               const TerminalSetup& setup) {
  RenderOptions options = renderOptionsFor(capabilities);
  options.charset = charset;
  options.ansiBbs = setup.ansiBbs;
  return options;
}

}  // namespace

TerminalBackend::TerminalBackend(int input, int output, const TerminalEnvironment& environment,
                                 KeyChords chords, TerminalSetup setup)
    : input_(input),
      output_(output),
      setup_(setup),
      capabilities_(suitableCapabilities(environment, setup)),
      charset_(setup.charset.value_or(capabilities_.utf8 ? Charset::kUtf8 : Charset::kAscii)),
      modes_{.keyProtocols = !capabilities_.linuxConsole && !setup.ansiBbs,
             .ansiBbs = setup.ansiBbs},
      mouseAvailable_(capabilities_.mouse),
      tty_(ttyOf(input, setup)),
      renderer_(renderOptionsFor(capabilities_, charset_, setup)),
      decoder_(std::make_unique<KeyDecoder>(charset_, std::move(chords))),
      outputFlags_(::fcntl(output, F_GETFL)),
      answers_(std::make_unique<TerminalAnswers>()) {
  if (setup.telnet) telnet_.emplace();
  const termios original = tty_ ? tty_->original() : termios{};
  if (tty_) decoder_->setEraseCharacter(original.c_cc[VERASE]);
  consoleModifiers_ = consoleShiftState().has_value();
  signals_.emplace(SignalGuard::Terminal{
      .input = input_,
      .output = output_,
      .original = original,
      .raw = TtyMode::rawFrom(original),
      .enter = onTheWire(enterModes(modes_)),
      .leave = onTheWire(leaveModes(modes_, renderer_.options())),
  });
  try {
    enter();
    if (setup.ansiBbs) {
      // Only the device attributes: a CTerm says so, and from then on its Backspace and
      // Delete are read as they are meant. Its own cursor is used as it is.
      send(kDeviceAttributesQuery);
    } else {
      askTerminal();
    }
    fitToSize();
  } catch (...) {
    leave();
    throw;
  }
}

TerminalBackend::TerminalBackend(KeyChords chords, TerminalSetup setup)
    : TerminalBackend(
          STDIN_FILENO, STDOUT_FILENO,
          environmentFrom([](const char* name) -> const char* { return std::getenv(name); }),
          std::move(chords), setup) {}

TerminalBackend::~TerminalBackend() {
  leave();
}

std::string TerminalBackend::onTheWire(std::string_view bytes) const {
  return setup_.telnet ? telnetEscape(bytes) : std::string(bytes);
}

void TerminalBackend::enter() {
  if (tty_) tty_->makeRaw();
  active_ = true;
  send(enterModes(modes_));
  if (mouseReporting_) send(mouseModes(true));
  renderer_.invalidate();
  tooSmallShown_ = false;
}

// The questions go after the alternate screen is entered, so that whatever a terminal that
// does not know them may print is cleared by the first paint. Keys typed meanwhile are kept.
void TerminalBackend::askTerminal() {
  const std::string questions = questionsFor(capabilities_);
  if (!questions.empty()) {
    send(questions);
    const Time deadline = now() + kAnswerLimit;
    while (!answers_->settled) {
      const Time left = deadline - now();
      if (left <= Time{0}) break;
      pollfd readable{input_, POLLIN, 0};
      const timespec timeout = toTimespec(left);
      const int ready = ::ppoll(&readable, 1, &timeout, nullptr);
      if (ready < 0 && errno == EINTR) {
        endIfTerminationCame();
        continue;
      }
      if (ready <= 0 || !(readable.revents & POLLIN)) break;  // timed out, or hung up
      char buffer[512];
      const ssize_t n = ::read(input_, buffer, sizeof buffer);
      if (n <= 0) break;  // the wait for keys meets the end of input again
      InputEvents events = feedDecoder(std::string_view(buffer, static_cast<std::size_t>(n)));
      typedAhead_.insert(typedAhead_.end(), events.begin(), events.end());
    }
  }
  answersAwaited_ = !questions.empty() && !answers_->settled;
  applyPlan(cursorPlanFor(capabilities_, *answers_));
}

void TerminalBackend::applyPlan(const CursorPlan& plan) {
  modes_.cursorColour = plan.colour;
  modes_.cursorColourBack = plan.colourBack;
  modes_.cursorShapeBack = plan.shapeBack;
  RenderOptions options = renderer_.options();
  options.cursorShapes = plan.shapes;
  options.insertBar = plan.insertBar;
  options.markCursorCell = plan.markCell;
  renderer_.setOptions(options);
  if (signals_)
    signals_->setModeBytes(onTheWire(enterModes(modes_)),
                           onTheWire(leaveModes(modes_, renderer_.options())));
  send(plan.colour);
}

void TerminalBackend::leave() {
  // The handlers first: a stop arriving halfway must not set the terminal up again.
  if (signals_) signals_->disarm();
  if (active_) {
    active_ = false;
    // Errors no longer matter here: the terminal may already be gone, or have stopped reading.
    const std::string bytes = onTheWire(leaveModes(modes_, renderer_.options()));
    sendLeaveWithin(output_, bytes.data(), bytes.size(), kLeaveLimitMilliseconds);
    // A termination signal may have made the output non-blocking.
    if (outputFlags_ >= 0) ::fcntl(output_, F_SETFL, outputFlags_);
    if (tty_) tty_->restore();
  }
  signals_.reset();
}

// A termination signal interrupts a write held by a terminal that does not read, and makes
// the terminal non-blocking: the run then ends here as it would in a wait.
void TerminalBackend::endIfTerminationCame() {
  if (!signals_) return;
  if (auto signal = signals_->terminationSignal()) {
    endingSignal_ = *signal;
    throw Shutdown(128 + *signal, "ended by signal " + std::to_string(*signal));
  }
}

// A write that goes through is finished even after a termination signal, so that the run
// ends in its next wait, where the keys typed before the signal are taken first.
void TerminalBackend::send(std::string_view text) {
  if (!active_) return;
  const std::string escaped = telnet_ ? telnetEscape(text) : std::string();
  std::string_view bytes = telnet_ ? std::string_view(escaped) : text;
  while (!bytes.empty()) {
    const ssize_t n = ::write(output_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      endIfTerminationCame();
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      endIfTerminationCame();
      // Someone left the terminal non-blocking: wait a little for room, then give up on it.
      pollfd writable{output_, POLLOUT, 0};
      if (::poll(&writable, 1, 5000) > 0 && (writable.revents & POLLOUT)) continue;
    }
    throw Shutdown(kHangUpExitCode, "the terminal stopped taking output");
  }
}

// Reads the terminal's size and places the 80x25 screen in it.
void TerminalBackend::fitToSize() {
  winsize size{};
  if (::ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (telnetSize_) {
    rows_ = telnetSize_->rows;
    columns_ = telnetSize_->columns;
  } else {
    // A terminal that does not tell its size is taken to be exactly large enough.
    rows_ = VideoMemory::kRows;
    columns_ = VideoMemory::kColumns;
  }
  if (auto placed = placeScreen(renderer_.options(), rows_, columns_)) {
    renderer_.setOptions(*placed);
    tooSmall_ = false;
  } else {
    tooSmall_ = true;
  }
  tooSmallShown_ = false;
}

void TerminalBackend::repaint() {
  renderer_.invalidate();
  draw();
}

void TerminalBackend::present(const ScreenPage& screen) {
  lastScreen_ = screen;
  // A resize or a return from a stop since the last wait changes what must be sent; a
  // termination ends the run at the next wait.
  takeSignals(false);
  draw();
}

void TerminalBackend::draw() {
  if (!lastScreen_) return;
  if (!tooSmall_) {
    send(renderer_.render(*lastScreen_));
  } else if (!tooSmallShown_) {
    send(renderTooSmall(rows_, columns_, charset_ == Charset::kUtf8));
    renderer_.invalidate();
    tooSmallShown_ = true;
  }
}

void TerminalBackend::takeSignals(bool mayEnd) {
  if (!signals_) return;  // the terminal was given back
  bool resized = false;
  bool continued = false;
  for (int signal : signals_->takeSignals()) {
    if (isTermination(signal) && !endingSignal_) endingSignal_ = signal;
    if (signal == SIGWINCH) resized = true;
    if (signal == SIGCONT) continued = true;
  }
  if (endingSignal_) {
    if (mayEnd)
      throw Shutdown(128 + *endingSignal_, "ended by signal " + std::to_string(*endingSignal_));
    return;
  }
  if (continued) enter();
  if (resized || continued) {
    fitToSize();
    repaint();
  }
}

void TerminalBackend::checkShutdown() {
  if (SignalGuard::terminationRequested()) takeSignals(true);
}

// Keys typed just before a termination signal are handed to the program before the run ends,
// so that the draft written on the way out holds the last of them: what the terminal has
// sent by then is read once.
InputEvents TerminalBackend::keysBeforeEnding() {
  if (lastKeysTaken_ || !(endingSignal_ || SignalGuard::terminationRequested())) return {};
  lastKeysTaken_ = true;
  // A pseudo-terminal hands on what was written to it a moment later: bytes sent just before
  // the signal may not be readable yet.
  pollfd readable{input_, POLLIN, 0};
  if (::poll(&readable, 1, kLastKeysMilliseconds) <= 0 || !(readable.revents & POLLIN)) return {};
  return readInput();
}

InputEvents TerminalBackend::waitInput(std::optional<Time> deadline) {
  if (!active_) throw Shutdown(kHangUpExitCode, "the terminal was given back");
  if (!typedAhead_.empty()) {
    takeSignals(false);  // keys typed ahead go to the form even before an end
    InputEvents events = toScreenCells(std::exchange(typedAhead_, {}), false);
    if (!events.empty()) return events;
  }
  for (;;) {
    if (InputEvents last = keysBeforeEnding(); !last.empty()) return last;
    takeSignals(true);
    std::optional<Time> wake = deadline;
    if (auto pending = decoder_->pendingDeadline())
      wake = wake ? std::min(*wake, *pending) : pending;

    pollfd fds[2] = {{input_, POLLIN, 0}, {signals_->wakeDescriptor(), POLLIN, 0}};
    timespec timeout{};
    const timespec* timeoutPointer = nullptr;
    if (wake) {
      timeout = toTimespec(std::max(*wake - now(), Time{0}));
      timeoutPointer = &timeout;
    }
    const int ready = ::ppoll(fds, 2, timeoutPointer, nullptr);
    if (ready < 0 && errno != EINTR)
      throw Shutdown(kHangUpExitCode, "cannot wait for the terminal");

    InputEvents events;
    if (ready > 0 && fds[1].revents) {
      if (SignalGuard::terminationRequested() && !lastKeysTaken_) continue;
      takeSignals(true);
      // A resize or a return from a stop: the screen is drawn again; nothing for the program.
      if (!deadline) return {};
    }
    if (ready > 0 && fds[0].revents) {
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) events = readInput();
    }
    if (events.empty()) events = toScreenCells(decoder_->expire(now()), false);
    if (!events.empty()) return events;
    if (deadline && now() >= *deadline) return {};
  }
}

InputEvents TerminalBackend::readInput() {
  char buffer[4096];
  const ssize_t n = ::read(input_, buffer, sizeof buffer);
  if (n == 0) throw Shutdown(kHangUpExitCode, "the terminal's input ended");
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return {};
    throw Shutdown(kHangUpExitCode, "the terminal hung up");
  }
  InputEvents events = feedDecoder(std::string_view(buffer, static_cast<std::size_t>(n)));
  // Answers that came after the limit (a slow link) are taken up once they are all in: the
  // cursor is shown as they allow from now on, and put back as they say.
  if (answersAwaited_ && answers_->settled) {
    answersAwaited_ = false;
    applyPlan(cursorPlanFor(capabilities_, *answers_));
    draw();
  }
  return toScreenCells(std::move(events), true);
}

// Keys and mouse reports for the program; the terminal's replies go to the answers. Telnet's
// commands are taken out first.
InputEvents TerminalBackend::feedDecoder(std::string_view bytes) {
  std::string filtered;
  if (telnet_) {
    filtered = telnet_->filter(bytes);
    bytes = filtered;
    // A telnet caller's window size comes in the stream: the screen is placed in it anew.
    if (auto size = telnet_->takeWindowSize(); size && size != telnetSize_) {
      telnetSize_ = size;
      fitToSize();
      repaint();
    }
  }
  InputEvents events = decoder_->feed(bytes, now());
  for (const TerminalReply& reply : decoder_->takeReplies()) answers_->take(reply);
  return events;
}

// Mouse reports come in terminal cells: they are moved to the emulated screen's cells, and
// one outside it lands on the screen's nearest edge cell, as a PC's pointer never leaves the
// screen; dropping it would lose a button let go out there, and the button would stay held.
// While the screen is not shown nothing on it can be pressed or typed into: keys are dropped,
// but a button is still let go. On the Linux console keys get the modifiers held now.
InputEvents TerminalBackend::toScreenCells(InputEvents events, bool fromConsole) const {
  std::optional<int> shiftState;
  if (fromConsole && consoleModifiers_) shiftState = consoleShiftState();
  InputEvents out;
  out.reserve(events.size());
  const RenderOptions& place = renderer_.options();
  for (InputEvent& event : events) {
    if (auto* report = std::get_if<MouseReport>(&event)) {
      if (tooSmall_ && report->buttons != 0) continue;
      report->row = std::clamp(report->row - place.originRow, 0, VideoMemory::kRows - 1);
      report->column =
          std::clamp(report->column - place.originColumn, 0, VideoMemory::kColumns - 1);
    } else if (auto* key = std::get_if<KeyPress>(&event)) {
      if (tooSmall_) continue;
      if (shiftState) *key = applyConsoleModifiers(*key, *shiftState);
    }
    out.push_back(event);
  }
  return out;
}

// The Linux console's shift state (its TIOCLINUX query 6); nullopt on any other terminal.
std::optional<int> TerminalBackend::consoleShiftState() const {
  char argument = 6;
  if (::ioctl(input_, TIOCLINUX, &argument) != 0) return std::nullopt;
  return static_cast<unsigned char>(argument);
}

Time TerminalBackend::now() {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void TerminalBackend::beep() {
  send("\a");
}

void TerminalBackend::setMouseReporting(bool on) {
  if (!mouseAvailable_ || on == mouseReporting_) return;
  mouseReporting_ = on;
  send(mouseModes(on));
}

}  // namespace platform::terminal
