// SPDX-License-Identifier: MIT
#pragma once
// What the program asks the terminal at start-up, so that it can give the terminal back as it
// found it, and how it shows the cursor with what it learned. Pure: the backend sends the
// questions and hands over the replies.
//
// The questions end with the primary device attributes, which every terminal answers and
// answers in order: once that answer is in, nothing more will come. Where it is not in
// within kAnswerLimit, the program goes on with what it has; a late answer is still a reply,
// never a key.

#include <optional>
#include <string>

#include "backends/terminal_keys/terminal_replies.h"
#include "backends/terminal_wire/terminal_capabilities.h"
#include "platform/clock_time.h"

namespace platform::terminal {

// How long the program waits for the answers at start-up, at most.
inline constexpr Time kAnswerLimit = std::chrono::milliseconds(200);

// The bytes that ask the terminal's cursor style (DECRQSS), its cursor colour (`OSC 12 ; ?`,
// where the colour is one the terminal takes) and its device attributes; empty where no
// question may be sent.
std::string questionsFor(const TerminalCapabilities& capabilities);

struct TerminalAnswers {
  std::optional<int> cursorStyle;           // the DECSCUSR parameter in force (0-6)
  std::optional<std::string> cursorColour;  // as the terminal reported it ("rgb:ffff/ffff/ffff")
  bool settled = false;                     // the device attributes came: nothing more will

  void take(const TerminalReply& reply);
};

// How the cursor is shown while the program runs, and what puts the terminal's own back.
struct CursorPlan {
  // The terminal's cursor in the PC's shapes (blinking underline, blinking block or, where
  // the block does not show the cursor colour, a bar) and a colour that shows on the fields.
  // Only where both can be put back as they were found.
  bool shapes = false;
  bool insertBar = false;
  // Otherwise the terminal's cursor is left as it is and hidden over the screen, and the
  // cell under the PC's cursor is shown underlined (overtype) or in reverse (insert).
  bool markCell = false;
  std::string colour;      // sets the cursor colour; empty for none
  std::string colourBack;  // puts the terminal's colour back
  std::string shapeBack;   // puts the terminal's shape back
};

// The Linux console keeps its own cursor sizes (renderer) and gets neither.
CursorPlan cursorPlanFor(const TerminalCapabilities& capabilities, const TerminalAnswers& answers);

}  // namespace platform::terminal
