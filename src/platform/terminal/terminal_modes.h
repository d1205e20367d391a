#pragma once
// The terminal modes the program turns on while it runs, and the bytes that undo them.

#include <string>

#include "platform/terminal/renderer.h"

namespace platform::terminal {

struct ModeChoice {
  // The xterm extended-keys request and the kitty keyboard protocol's disambiguation flag.
  // Left out on the Linux console, which reads neither.
  bool keyProtocols = true;
};

// Alternate screen, autowrap off, bracketed paste on, the key protocols; then a clear screen
// in the default colours (a protocol the terminal does not know may have printed something).
std::string enterModes(const ModeChoice& choice);

// Every mode of enterModes and the mouse modes turned off, attributes reset, the cursor in its
// default shape and shown, the main screen back.
std::string leaveModes(const ModeChoice& choice, const RenderOptions& render);

// SGR mouse reporting of presses, releases and drags.
std::string mouseModes(bool on);

}  // namespace platform::terminal
