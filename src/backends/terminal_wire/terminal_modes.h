// SPDX-License-Identifier: MIT
#pragma once
// The terminal modes the program turns on while it runs, and the bytes that undo them.

#include <string>

#include "backends/terminal_wire/renderer.h"

namespace platform::terminal {

struct ModeChoice {
  // The xterm extended-keys request and the kitty keyboard protocol's disambiguation flag.
  // Left out on the Linux console, which reads neither.
  bool keyProtocols = true;
  // A cursor colour that shows on the form's fields (empty for none), and the bytes that put
  // the terminal's own colour back.
  std::string cursorColour = {};
  std::string cursorColourBack = {};
  // The bytes that put the terminal's own cursor shape back; empty where it was not changed.
  std::string cursorShapeBack = {};
  // A door's caller: an ANSI-BBS terminal, given autowrap off and nothing else (no alternate
  // screen, bracketed paste, key protocols or cursor colour, which it does not have).
  bool ansiBbs = false;
};

// The device-attributes query; a CTerm answers `CSI = 67;84;101;114;109;... c`.
inline constexpr const char* kDeviceAttributesQuery = "\x1b[c";

// The cursor's colour while the program runs: the bright white in which a PC draws the
// cursor over the fields' bright white text on blue, where a terminal's default cursor
// (often black, or the text colour of a light theme) is lost.
inline constexpr const char* kCursorColour = "\x1b]12;rgb:ff/ff/ff\x1b\\";

// Alternate screen, autowrap off, bracketed paste on, the key protocols, the cursor colour.
// Whatever a protocol the terminal does not know may print is cleared by the full paint that
// always follows.
std::string enterModes(const ModeChoice& choice);

// Every mode of enterModes and the mouse modes turned off, attributes reset, the cursor in the
// shape and colour it was found in and shown, the screen erased in the terminal's default
// colours (a terminal without an alternate screen keeps no cell of the program's colours),
// the main screen back.
std::string leaveModes(const ModeChoice& choice, const RenderOptions& render);

// SGR mouse reporting of presses, releases and drags.
std::string mouseModes(bool on);

}  // namespace platform::terminal
