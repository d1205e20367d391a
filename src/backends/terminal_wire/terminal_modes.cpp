// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/terminal_modes.h"

namespace platform::terminal {

std::string enterModes(const ModeChoice& choice) {
  if (choice.ansiBbs) return "\x1b[?7l";
  std::string out = "\x1b[?1049h\x1b[?7l\x1b[?2004h";
  // No clear here: the first frame after entering is always a full paint, which clears.
  if (choice.keyProtocols) out += "\x1b[>4;1m\x1b[>1u";
  out += choice.cursorColour;
  return out;
}

std::string leaveModes(const ModeChoice& choice, const RenderOptions& render) {
  if (choice.ansiBbs) return "\x1b[?7h" + resetSequence(render);
  std::string out;
  if (choice.keyProtocols) out += "\x1b[<u\x1b[>4;0m";
  out += "\x1b[?2004l";
  out += mouseModes(false);
  out += "\x1b[?7h";
  out += resetSequence(render);
  out += choice.cursorShapeBack;
  out += choice.cursorColourBack;
  out += "\x1b[H\x1b[2J";
  out += "\x1b[?1049l";
  return out;
}

std::string mouseModes(bool on) {
  return on ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : "\x1b[?1000l\x1b[?1002l\x1b[?1006l";
}

}  // namespace platform::terminal
