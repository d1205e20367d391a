// SPDX-License-Identifier: MIT
#pragma once
// What the terminal can show, judged from the environment the program was started in.
// Pure functions of the variables' values, so that every rule can be tested without a terminal.

#include <functional>
#include <optional>
#include <string>

#include "backends/terminal_wire/renderer.h"

namespace platform::terminal {

// The environment variables that describe the terminal; an unset variable is nullopt.
struct TerminalEnvironment {
  std::optional<std::string> term;       // TERM
  std::optional<std::string> colorTerm;  // COLORTERM
  std::optional<std::string> lcAll;      // LC_ALL
  std::optional<std::string> lcCtype;    // LC_CTYPE
  std::optional<std::string> lang;       // LANG
  std::optional<std::string> noColor;    // NO_COLOR
  // Set by particular terminals whatever TERM says (most of them say "xterm-256color").
  std::optional<std::string> xtermVersion;    // XTERM_VERSION: xterm itself
  std::optional<std::string> konsoleVersion;  // KONSOLE_VERSION
  std::optional<std::string> vteVersion;      // VTE_VERSION: GNOME Terminal and the other VTE ones
  std::optional<std::string> wtSession;       // WT_SESSION: Windows Terminal
  std::optional<std::string> termProgram;     // TERM_PROGRAM: "WezTerm", "iTerm.app", "tmux"...
};

struct TerminalCapabilities {
  // The terminal can place the cursor anywhere: TERM is set and is not "dumb". Without it no
  // screen can be drawn.
  bool cursorAddressing = true;
  ColourDepth depth = ColourDepth::kColour8;
  bool utf8 = false;          // the locale's character set is UTF-8
  bool cursorShapes = false;  // DECSCUSR is understood
  // DECSCUSR 0 gives the user's own cursor shape back (in xterm and rxvt it is a blinking
  // block, whatever the user chose).
  bool cursorShapeReset = false;
  // The cursor colour can be asked (`OSC 12 ; ?`) and set; the answer says whether it was.
  bool cursorColour = false;
  // The terminal draws a block cursor in the cell's own colours, not in the cursor colour
  // (xterm): the other shapes show the colour.
  bool blockIgnoresCursorColour = false;
  // Questions may be sent (every terminal but the Linux console, which prints them).
  bool questions = true;
  bool linuxConsole = false;  // the Linux virtual console (TERM=linux)
  bool mouse = false;         // SGR mouse reports can be asked for
};

// Reads the variables through `lookup` (std::getenv, or a table in a test); a null result
// means unset.
TerminalEnvironment environmentFrom(const std::function<const char*(const char*)>& lookup);

// Colour depth: no colour when NO_COLOR is set (not empty), TERM is missing, "dumb", a VT
// terminal (vt100, vt220...) or a monochrome entry ("-m", "-mono"); true colour when COLORTERM
// says "truecolor" or "24bit" or TERM ends in "-direct"; 16 colours for the known terminal
// families (xterm, tmux, screen, rxvt, ...) and any TERM naming 16, 88 or 256 colours; 8
// colours, bright as bold, on the Linux console and for anything else.
// UTF-8: the first set, non-empty one of LC_ALL, LC_CTYPE and LANG names UTF-8.
// Cursor addressing: any TERM but an unset, empty or "dumb" one.
// Cursor shapes: the known families other than the Linux console, which reads the sequence
// as something else (it has its own cursor sizes instead).
// Cursor shape reset: DECSCUSR 0 gives the user's own shape back in tmux, kitty, foot,
// alacritty, WezTerm, konsole, the VTE terminals, Windows Terminal, mintty, contour, iTerm2.
// Cursor colour: the same families, when colour is shown at all, but for rxvt (which cannot
// reset it), konsole (which ignores it), GNU screen (which keeps it from the terminal) and
// the Linux console (which would print the request as text).
// Questions: any terminal but the Linux console.
// Mouse: any TERM but an unset, empty, "dumb" or "linux" one (the console gives its mouse to
// its own selection).
TerminalCapabilities detectCapabilities(const TerminalEnvironment& environment);

// What a door's caller is taken to have, whatever TERM says: an ANSI-BBS terminal, which places
// the cursor, shows eight colours with bright as bold (none under NO_COLOR or a monochrome
// TERM) and knows none of xterm's cursor shapes, cursor colour, questions or mouse reports.
TerminalCapabilities ansiBbsCapabilities(TerminalCapabilities capabilities);

// `base` with the depth, UTF-8 and cursor-shape choices of `capabilities`: DECSCUSR where
// it is understood, else the console's own sizes on the Linux console.
RenderOptions renderOptionsFor(const TerminalCapabilities& capabilities, RenderOptions base = {});

}  // namespace platform::terminal
