// SPDX-License-Identifier: MIT
#pragma once
// The backend for a real terminal on standard input and output: raw mode and the alternate
// screen while the program runs, the 80x25 screen drawn centred (or a request to enlarge a
// window that is too small), terminal input decoded into PC keys and mouse reports, and the
// terminal left exactly as it was found on every way out.
//
// Ending from outside: end of input or a hang-up throws platform::Shutdown (exit code 129) out
// of the wait. SIGTERM, SIGHUP, SIGINT and SIGQUIT throw Shutdown with 128 + the signal out of
// the wait, out of checkShutdown() during work that does not wait, or out of a present whose
// write a terminal that stopped reading holds; `endingSignal()` then names the signal, so that
// main can restore the terminal and end the process by that signal. Giving the terminal back
// takes a bounded time however long the terminal has not read.
//
// At start-up the terminal is asked how its cursor looks (terminal_questions.h), within a
// short time limit; its answers decide how the cursor is shown and put back. Answers that
// all come later still do, from when they come.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "backends/terminal/signal_guard.h"
#include "backends/terminal/tty_mode.h"
#include "backends/terminal_wire/renderer.h"
#include "backends/terminal_wire/telnet_stream.h"
#include "backends/terminal_wire/terminal_capabilities.h"
#include "backends/terminal_wire/terminal_modes.h"
#include "platform/backend.h"
#include "platform/key_chords.h"

namespace platform::terminal {

struct CursorPlan;
class KeyDecoder;
struct TerminalAnswers;

// The terminal cannot show the screen at all (it has no cursor addressing). Thrown before
// anything is sent to it or its settings are changed.
struct UnsuitableTerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the program meets the terminal beyond what the environment says.
struct TerminalSetup {
  // The characters on the wire; nullopt: UTF-8 where the locale says so, else ASCII.
  std::optional<Charset> charset;
  // A door's caller (ansiBbsCapabilities): only what ANSI-BBS terminals draw, no TERM
  // needed, and the terminal asked whether it is a CTerm, whose keys differ. Input and output
  // may then be pipes or a socket, which have no settings to change (and no size: 80x25).
  bool ansiBbs = false;
  // Raw telnet on a socket (telnet_stream.h).
  bool telnet = false;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on `input` and `output` (both the same terminal), described by
  // `environment`. Throws std::system_error when `input` is not a terminal (unless `setup`
  // is for a door), and UnsuitableTerminal when the terminal cannot show the screen.
  // `chords`: the program's chords for keys a terminal cannot send.
  TerminalBackend(int input, int output, const TerminalEnvironment& environment,
                  KeyChords chords = {}, TerminalSetup setup = {});
  // Standard input and output, capabilities from the process's environment.
  explicit TerminalBackend(KeyChords chords = {}, TerminalSetup setup = {});
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back as it was found. Safe to call more than once; nothing is written
  // to the terminal afterwards.
  void leave();
  // The termination signal that ended the run, if one did.
  std::optional<int> endingSignal() const { return endingSignal_; }

  void present(const ScreenPage& screen) override;
  InputEvents waitInput(std::optional<Time> deadline) override;
  Time now() override;
  void beep() override;
  bool mouseAvailable() const override { return mouseAvailable_; }
  void setMouseReporting(bool on) override;
  bool monochrome() const override { return capabilities_.depth == ColourDepth::kMonochrome; }
  void checkShutdown() override;

 private:
  void enter();
  void askTerminal();
  void applyPlan(const CursorPlan& plan);
  std::string onTheWire(std::string_view bytes) const;  // escaped for telnet where it is one
  void send(std::string_view text);
  void endIfTerminationCame();
  void fitToSize();
  void repaint();
  void draw();  // sends what brings the terminal to lastScreen_
  // Takes the signals that came: a resize or a return from a stop redraws; a termination
  // throws Shutdown when `mayEnd`, else ends the run at the next wait.
  void takeSignals(bool mayEnd);
  InputEvents readInput();
  InputEvents feedDecoder(std::string_view bytes);
  InputEvents keysBeforeEnding();
  InputEvents toScreenCells(InputEvents events, bool fromConsole) const;
  std::optional<int> consoleShiftState() const;

  int input_;
  int output_;
  TerminalSetup setup_;
  TerminalCapabilities capabilities_;
  Charset charset_;
  ModeChoice modes_;
  bool mouseAvailable_;
  bool consoleModifiers_ = false;  // the Linux console answers its shift-state query
  std::optional<TtyMode> tty_;     // none on pipes and sockets
  std::optional<TelnetInput> telnet_;
  std::optional<TelnetInput::WindowSize> telnetSize_;  // as the caller's terminal reported it
  Renderer renderer_;
  std::unique_ptr<KeyDecoder> decoder_;
  int outputFlags_;  // the output's file status flags found on entry
  std::optional<SignalGuard> signals_;
  bool active_ = false;
  bool mouseReporting_ = false;
  bool tooSmall_ = false;
  bool tooSmallShown_ = false;
  int rows_ = VideoMemory::kRows;
  int columns_ = VideoMemory::kColumns;
  std::optional<ScreenPage> lastScreen_;
  std::unique_ptr<TerminalAnswers> answers_;
  bool answersAwaited_ = false;  // asked, and not all answered within the limit
  InputEvents typedAhead_;       // keys typed while the program waited for the answers
  std::optional<int> endingSignal_;
  bool lastKeysTaken_ = false;  // those typed before a termination signal
};

}  // namespace platform::terminal
