// SPDX-License-Identifier: MIT
#pragma once
// The one seam between the emulated PC and the outside world. The terminal backend, the
// headless test backend and the web page's backend implement it; nothing above the platform
// sees which one runs.

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/clock_time.h"
#include "platform/input_event.h"
#include "platform/screen_page.h"

namespace platform {

// Thrown out of a wait when the run must end from outside: the terminal hung up, its input
// ended, or a termination signal came. The run unwinds to main, which returns `exitCode`.
struct Shutdown : std::runtime_error {
  Shutdown(int code, const std::string& why) : std::runtime_error(why), exitCode(code) {}
  int exitCode;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen as it stands now: the visible page, the cursor and the video mode, as a
  // value the backend may keep. The PC presents whenever the program waits, so most presents
  // repeat the last screen; a terminal sends only what changed since last time.
  virtual void present(const ScreenPage& screen) = 0;

  // Blocks until input arrives or `deadline` passes (no deadline: until input arrives) and
  // hands back what came, possibly nothing. A deadline at or before now() only collects input
  // that is already waiting.
  virtual InputEvents waitInput(std::optional<Time> deadline) = 0;

  // A monotonic clock (virtual in the headless backend, where waiting advances it at once).
  virtual Time now() = 0;

  virtual void beep() = 0;

  // Whether the outside world can give mouse reports, and switching them on and off.
  virtual bool mouseAvailable() const = 0;
  virtual void setMouseReporting(bool on) = 0;

  // A monochrome terminal makes the PC report its monochrome adapter (video mode 7).
  virtual bool monochrome() const = 0;

  // Throws Shutdown, as a wait would, when the run must end from outside (a termination
  // signal or a hang-up came). Work that runs on without waiting, such as reading a large
  // directory, calls it between its steps; it costs no system call when nothing came.
  virtual void checkShutdown() = 0;
};

}  // namespace platform
