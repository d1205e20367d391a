// SPDX-License-Identifier: MIT
// What the program asks each family of terminals at start-up, how it then shows the cursor,
// and whether the bytes of its way out give the terminal back as found: checked against a
// model of each terminal's cursor and screen, as the terminals themselves answer and behave.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/terminal/terminal_questions.h"
#include "backends/terminal_keys/key_decoder.h"
#include "backends/terminal_wire/renderer.h"
#include "backends/terminal_wire/terminal_capabilities.h"
#include "backends/terminal_wire/terminal_modes.h"
#include "platform/screen_page.h"
#include "platform/video_memory.h"

namespace {

using platform::ScreenPage;
using platform::terminal::CursorPlan;
using platform::terminal::detectCapabilities;
using platform::terminal::KeyDecoder;
using platform::terminal::ModeChoice;
using platform::terminal::Renderer;
using platform::terminal::RenderOptions;
using platform::terminal::TerminalAnswers;
using platform::terminal::TerminalEnvironment;

// How one terminal family answers and behaves, as far as the cursor and the screen go.
struct Family {
  const char* name;
  TerminalEnvironment environment;
  bool answersStyle = false;     // DECRQSS for DECSCUSR
  bool answersColour = false;    // OSC 12 ; ?
  bool zeroIsUserShape = false;  // DECSCUSR 0 is the user's shape, not a blinking block
  bool resetsColour = true;      // OSC 112 works
  bool alternateScreen = true;
  bool takesColour = true;  // draws the cursor in a colour that is set
};

TerminalEnvironment withTerm(const char* term) {
  TerminalEnvironment environment;
  environment.term = term;
  environment.lang = "C.UTF-8";
  return environment;
}

TerminalEnvironment with(const char* term,
                         std::optional<std::string> TerminalEnvironment::*variable,
                         const char* value) {
  TerminalEnvironment environment = withTerm(term);
  environment.*variable = value;
  return environment;
}

// The terminal: the user's cursor (a steady underline in a green, so that any change shows),
// the questions it answers, and whether the main screen holds any cell in colour.
class TerminalModel {
 public:
  static constexpr int kUserShape = 4;
  static constexpr const char* kUserColour = "rgb:0000/c0c0/0000";

  explicit TerminalModel(const Family& family) : family_(family) {}

  int shape = kUserShape;
  std::string colour = kUserColour;
  bool alternate = false;
  bool mainScreenColoured = false;
  std::string replies;
  std::vector<std::string> questions;

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x20 && sgrColoured_ && !alternate)
          mainScreenColoured = true;
        ++i;
        continue;
      }
      const char kind = bytes[i + 1];
      if (kind == ']' || kind == 'P') {
        std::size_t end = bytes.find("\x1b\\", i);
        ASSERT_NE(end, std::string_view::npos) << "unterminated string";
        string(kind, bytes.substr(i + 2, end - i - 2));
        i = end + 2;
      } else if (kind == '[') {
        std::size_t j = i + 2;
        while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
        ASSERT_LT(j, bytes.size()) << "unterminated control sequence";
        control(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else {
        ADD_FAILURE() << "unexpected escape " << kind;
        return;
      }
    }
  }

 private:
  void string(char kind, std::string_view body) {
    if (kind == 'P') {
      ASSERT_EQ(body, "$q q") << "only the cursor style is asked";
      questions.emplace_back("style");
      if (family_.answersStyle) replies += "\x1bP1$r" + std::to_string(shape) + " q\x1b\\";
    } else if (body == "12;?") {
      questions.emplace_back("colour");
      if (family_.answersColour) replies += "\x1b]12;" + colour + "\x1b\\";
    } else if (body.starts_with("12;")) {
      if (family_.takesColour) colour = std::string(body.substr(3));
    } else if (body == "112") {
      if (family_.takesColour && family_.resetsColour) colour = kUserColour;
    } else {
      ADD_FAILURE() << "unexpected string " << body;
    }
  }

  void control(std::string_view parameters, char final) {
    if (final == 'q' && parameters.ends_with(' ')) {
      const std::string_view number = parameters.substr(0, parameters.size() - 1);
      const int n = number.empty() ? 0 : std::stoi(std::string(number));
      shape = n != 0 ? n : family_.zeroIsUserShape ? kUserShape : 1;
    } else if (final == 'c' && parameters.empty()) {
      questions.emplace_back("attributes");
      replies += "\x1b[?62;22c";
    } else if (final == 'm' && !parameters.starts_with('>')) {
      sgrColoured_ = !(parameters.empty() || parameters == "0");
    } else if (final == 'J') {
      if (!alternate) mainScreenColoured = sgrColoured_;
    } else if ((final == 'h' || final == 'l') && parameters == "?1049") {
      alternate = final == 'h' && family_.alternateScreen;
    }
    // Cursor moves, the other modes and the key protocols leave the cursor as it is.
  }

  const Family& family_;
  bool sgrColoured_ = false;
};

// A field screen as the form shows it: light grey on blue, the cursor on it.
ScreenPage fieldScreen(bool insert) {
  platform::VideoMemory screen;
  screen.blank(0, 0, 24, 79, 0x10);
  for (int column = 10; column < 40; ++column) screen.setCell(3, column, ' ', 0x17);
  screen.cursor.row = 3;
  screen.cursor.column = 12;
  screen.cursor.startLine = insert ? 0 : 6;
  screen.cursor.endLine = 7;
  return screen;
}

TEST(TerminalLeave, EveryFamilyIsAskedAndGivenItsOwnCursorAndScreenBack) {
  using Env = TerminalEnvironment;
  const Family families[] = {
      {"xterm", with("xterm-256color", &Env::xtermVersion, "XTerm(379)"), true, true, false},
      {"rxvt-unicode", withTerm("rxvt-unicode-256color"), false, true, false, false},
      {"mlterm", withTerm("mlterm"), true, true, false},
      {"konsole", with("xterm-256color", &Env::konsoleVersion, "221203"), false, false, true, true,
       true, false},
      {"kitty", withTerm("xterm-kitty"), true, true, true},
      {"alacritty", withTerm("alacritty"), false, true, true},
      {"foot", withTerm("foot"), true, true, true},
      {"WezTerm", with("xterm-256color", &Env::termProgram, "WezTerm"), true, true, true},
      {"Windows Terminal", with("xterm-256color", &Env::wtSession, "1"), true, true, true},
      {"VTE", with("xterm-256color", &Env::vteVersion, "7006"), false, true, true},
      {"GNU screen", withTerm("screen"), false, false, false, true, false},
      {"tmux", withTerm("tmux-256color"), false, false, true},
      {"an unknown terminal", withTerm("ansi"), false, false, false},
      {"xterm with NO_COLOR", with("xterm-256color", &Env::noColor, "1"), true, true, false},
      {"a VT220", withTerm("vt220"), false, false, false, true, false},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    TerminalModel terminal(family);
    const auto capabilities = detectCapabilities(family.environment);

    terminal.feed(platform::terminal::questionsFor(capabilities));
    ASSERT_FALSE(terminal.questions.empty());
    EXPECT_EQ(terminal.questions.back(), "attributes") << "the answer every terminal gives last";
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(terminal.replies, platform::Time{}).empty()) << "an answer typed";
    TerminalAnswers answers;
    for (const auto& reply : decoder.takeReplies()) answers.take(reply);
    EXPECT_TRUE(answers.settled);
    const CursorPlan plan = platform::terminal::cursorPlanFor(capabilities, answers);

    ModeChoice modes{.keyProtocols = true,
                     .cursorColour = plan.colour,
                     .cursorColourBack = plan.colourBack,
                     .cursorShapeBack = plan.shapeBack};
    RenderOptions options = platform::terminal::renderOptionsFor(capabilities);
    options.cursorShapes = plan.shapes;
    options.insertBar = plan.insertBar;
    options.markCursorCell = plan.markCell;
    Renderer renderer(options);
    terminal.feed(platform::terminal::enterModes(modes));
    terminal.feed(renderer.render(fieldScreen(false)));
    const int overtype = terminal.shape;
    terminal.feed(renderer.render(fieldScreen(true)));
    const int insert = terminal.shape;
    // The cursor shows on the field either way: the terminal's own in the PC's shapes and a
    // colour it draws, or the marked cell.
    EXPECT_TRUE(plan.shapes != plan.markCell);
    if (plan.shapes) {
      EXPECT_NE(overtype, insert);
      EXPECT_EQ(terminal.colour, "rgb:ff/ff/ff");
    }

    terminal.feed(platform::terminal::leaveModes(modes, renderer.options()));
    EXPECT_EQ(terminal.shape, TerminalModel::kUserShape) << "the cursor's shape";
    EXPECT_EQ(terminal.colour, TerminalModel::kUserColour) << "the cursor's colour";
    EXPECT_FALSE(terminal.alternate);
    EXPECT_FALSE(terminal.mainScreenColoured) << "the program's colours left on the screen";
  }
}

// The Linux console is asked nothing (it would print the questions) and keeps its own cursor
// sizes, its default size coming back on the way out.
TEST(TerminalLeave, TheLinuxConsoleIsAskedNothing) {
  const auto capabilities = detectCapabilities(withTerm("linux"));
  EXPECT_EQ(platform::terminal::questionsFor(capabilities), "");
  const CursorPlan plan = platform::terminal::cursorPlanFor(capabilities, TerminalAnswers{});
  EXPECT_FALSE(plan.shapes);
  EXPECT_FALSE(plan.markCell);
  EXPECT_EQ(plan.colour, "");
  const ModeChoice modes{.keyProtocols = false};
  const std::string leave =
      platform::terminal::leaveModes(modes, platform::terminal::renderOptionsFor(capabilities));
  EXPECT_NE(leave.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(leave.find(" q"), std::string::npos);
}

}  // namespace
