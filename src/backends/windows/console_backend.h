// SPDX-License-Identifier: MIT
#pragma once
// The backend for the Windows console: the 80x25 screen drawn in a screen buffer of its own
// (so that the console's own text comes back untouched when the program ends), centred in the
// window, or a request to enlarge a window that is too small; keys and mouse from the
// console's input records (console_keys.h); everything the program changed put back on every
// way out.
//
// The screen goes out as VT sequences from the terminal's renderer, only what changed, where
// the console takes ENABLE_VIRTUAL_TERMINAL_PROCESSING (Windows 10 and later, Windows
// Terminal); an older console, and Wine's, whose VT output goes wrong in a Unix terminal,
// get the changed rows as character cells, whose attributes are the PC's own. The text goes out as
// UTF-16, whatever the console's code page.
//
// Ending from outside: Ctrl Break, or Ctrl C from another program, throws platform::Shutdown
// (exit code 130) out of the wait, or out of checkShutdown() during work that does not wait;
// closing the console window, logging off or shutting down throws it with 129, as a hang-up
// does, and holds the console open until the program has given it back (and written its
// draft), within the few seconds Windows allows. Ctrl C typed in the console is a key, as it
// is in a terminal's raw mode.
//
// The Windows types stay out of this header, so that it compiles everywhere.

#include <memory>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/key_chords.h"

namespace platform::windows {

// Standard input or output is not a console (a pipe, a file, a mintty window).
struct UnsuitableConsole : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ConsoleBackend : public Backend {
 public:
  // Takes over the console of standard input and output. Throws UnsuitableConsole when
  // there is none, std::system_error when it cannot be set up (then nothing is changed).
  // `chords`: the program's chords for keys the console may keep for itself.
  explicit ConsoleBackend(KeyChords chords = {});
  ~ConsoleBackend() override;
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;

  // Gives the console back as it was found. Safe to call more than once.
  void leave();

  void present(const ScreenPage& screen) override;
  InputEvents waitInput(std::optional<Time> deadline) override;
  Time now() override;
  void beep() override;
  bool mouseAvailable() const override { return true; }
  void setMouseReporting(bool on) override;
  bool monochrome() const override { return false; }
  void checkShutdown() override;

  // Whether the screen goes out as VT sequences (else as character cells).
  bool virtualTerminal() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::windows
