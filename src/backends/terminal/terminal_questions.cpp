// SPDX-License-Identifier: MIT
#include "backends/terminal/terminal_questions.h"

#include "backends/terminal_wire/terminal_modes.h"

namespace platform::terminal {
namespace {

// Builds the start-up queries, gathers the replies into TerminalAnswers, and works out from them
// the strings that later restore the cursor. questionsFor() puts the attributes query last, so the
// reply that sets settled follows the others. cursorPlanFor() then weighs the gathered answers
// against the capabilities.
constexpr const char* kAskCursorStyle = "\x1bP$q q\x1b\\";
constexpr const char* kAskCursorColour = "\x1b]12;?\x1b\\";
constexpr const char* kAskAttributes = "\x1b[c";

// A colour report fit to be sent back: short, and only the characters of a colour name or
// an `rgb:` value.
bool fitToSendBack(const std::string& colour) {
  // The text is later placed inside an OSC 12 string, where an Esc or BEL would end it early;
  // "rgb:ffff/ffff/ffff" passes.
  if (colour.empty() || colour.size() > 64) return false;
  for (char c : colour) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                         (c >= 'A' && c <= 'Z') || c == ':' || c == '/' || c == '#' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::string questionsFor(const TerminalCapabilities& capabilities) {
  if (!capabilities.questions) return {};
  std::string out = kAskCursorStyle;
  if (capabilities.cursorColour) out += kAskCursorColour;
  out += kAskAttributes;
  return out;
}

void TerminalAnswers::take(const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::kStatusString:
      // "N q" with N 0-6 (an empty N is 0).
      if (reply.valid && reply.text.ends_with(" q") && reply.text.size() <= 3) {
        const std::string number = reply.text.substr(0, reply.text.size() - 2);
        if (number.empty()) cursorStyle = 0;
        // The size limit leaves at most one character before " q": "4 q" stores 4, while "7 q"
        // leaves cursorStyle as it was.
        if (number.size() == 1 && number[0] >= '0' && number[0] <= '6')
          cursorStyle = number[0] - '0';
      }
      break;
    case TerminalReply::Kind::kColour:
      if (reply.numbers == std::vector<int>{12} && fitToSendBack(reply.text))
        cursorColour = reply.text;
      break;
    case TerminalReply::Kind::kPrimaryAttributes:
      settled = true;
      break;
    case TerminalReply::Kind::kSecondaryAttributes:
    case TerminalReply::Kind::kModeReport:
      break;
  }
}

CursorPlan cursorPlanFor(const TerminalCapabilities& capabilities, const TerminalAnswers& answers) {
  CursorPlan plan;
  if (capabilities.linuxConsole) return plan;
  std::string shapeBack;
  // A reported style wins, so 4 gives `CSI 4 SP q`. Without one, parameter 0 is used if the
  // capabilities allow it; otherwise shapeBack stays empty.
  if (answers.cursorStyle) {
    shapeBack = "\x1b[" + std::to_string(*answers.cursorStyle) + " q";
  } else if (capabilities.cursorShapes && capabilities.cursorShapeReset) {
    shapeBack = "\x1b[0 q";
  }
  const bool colourBack = capabilities.cursorColour && answers.cursorColour;
  // Both or neither: a known shape without a known colour still falls to markCell, and the plan's
  // strings stay empty.
  if (!shapeBack.empty() && colourBack) {
    plan.shapes = true;
    plan.insertBar = capabilities.blockIgnoresCursorColour;
    plan.colour = kCursorColour;
    plan.colourBack = "\x1b]12;" + *answers.cursorColour + "\x1b\\";
    plan.shapeBack = shapeBack;
  } else {
    plan.markCell = true;
  }
  return plan;
}

}  // namespace platform::terminal
