// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ansi_terminal_model.h"
#include "backends/terminal_wire/renderer.h"
#include "support/screen_compare.h"

namespace {

using platform::terminal::ColourDepth;
using platform::terminal::detectCapabilities;
using platform::terminal::environmentFrom;
using platform::terminal::renderOptionsFor;
using platform::terminal::TerminalEnvironment;

// Builds an environment by hand, so the results do not depend on the terminal the tests are run
// from. Tests that need another variable set it on the returned value.
TerminalEnvironment withTerm(std::optional<std::string> term,
                             std::optional<std::string> colorTerm = std::nullopt) {
  TerminalEnvironment environment;
  environment.term = std::move(term);
  environment.colorTerm = std::move(colorTerm);
  return environment;
}

TEST(TerminalCapabilities, ColourDepthAndCursorShapesFollowTerm) {
  struct Case {
    std::optional<std::string> term, colorTerm, noColor;
    ColourDepth depth;
    bool cursorShapes, linuxConsole;
  };
  // COLORTERM raises the depth only where TERM allows it: xterm-256color and xterm-kitty go to
  // true colour, in either letter case, while linux stays at eight colours and vt220 at none. A
  // 256color suffix is enough for sixteen colours on an unknown name, but not for cursor shapes.
  // The last two rows set NO_COLOR: "1" wins over truecolor, while an empty value counts as not
  // set. Neither touches the cursor shapes.
  const Case cases[] = {
      {"xterm-256color", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"xterm", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"tmux-256color", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"screen", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"rxvt-unicode-256color", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"mlterm", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"xterm-256color", "truecolor", std::nullopt, ColourDepth::kTrueColour, true, false},
      {"xterm-kitty", "24BIT", std::nullopt, ColourDepth::kTrueColour, true, false},
      {"xterm-direct", std::nullopt, std::nullopt, ColourDepth::kTrueColour, true, false},
      {"linux", std::nullopt, std::nullopt, ColourDepth::kColour8, false, true},
      {"linux", "truecolor", std::nullopt, ColourDepth::kColour8, false, true},
      {"ansi", std::nullopt, std::nullopt, ColourDepth::kColour8, false, false},
      {"someterm-256color", std::nullopt, std::nullopt, ColourDepth::kColour16, false, false},
      {"dumb", std::nullopt, std::nullopt, ColourDepth::kMonochrome, false, false},
      {"vt100", std::nullopt, std::nullopt, ColourDepth::kMonochrome, false, false},
      {"vt220", "truecolor", std::nullopt, ColourDepth::kMonochrome, false, false},
      {"vte-256color", std::nullopt, std::nullopt, ColourDepth::kColour16, true, false},
      {"xterm-mono", std::nullopt, std::nullopt, ColourDepth::kMonochrome, true, false},
      {std::nullopt, std::nullopt, std::nullopt, ColourDepth::kMonochrome, false, false},
      {"", std::nullopt, std::nullopt, ColourDepth::kMonochrome, false, false},
      {"xterm-256color", "truecolor", "1", ColourDepth::kMonochrome, true, false},
      {"xterm-256color", std::nullopt, "", ColourDepth::kColour16, true, false},
  };
  for (const Case& c : cases) {
    TerminalEnvironment environment = withTerm(c.term, c.colorTerm);
    environment.noColor = c.noColor;
    const auto capabilities = detectCapabilities(environment);
    // The three variables are spelled out in each failure message, because a row of the table has
    // no name of its own.
    const std::string what = c.term.value_or("(unset)") + " COLORTERM=" + c.colorTerm.value_or("") +
                             " NO_COLOR=" + c.noColor.value_or("");
    EXPECT_EQ(capabilities.depth, c.depth) << what;
    EXPECT_EQ(capabilities.cursorShapes, c.cursorShapes) << what;
    EXPECT_EQ(capabilities.linuxConsole, c.linuxConsole) << what;
  }
}

// How the cursor may be made visible: DECSCUSR on the known families, a cursor colour where
// the terminal takes one and can be asked it, the console's own sizes and no request on the
// Linux console (which would print it), no colour where no colour is wanted, and nothing on a
// terminal nobody knows. DECSCUSR 0 is the user's own shape only where it is known to be.
TEST(TerminalCapabilities, CursorShapesAndColourWhereTheTerminalTakesThem) {
  struct Case {
    std::optional<std::string> term, noColor;
    bool shapes, colour, console, reset;
  };
  // Shapes, colour and reset vary separately. A bare xterm-256color gets no reset, since that name
  // alone does not tell which terminal it is, while tmux, kitty, foot and alacritty are names that
  // do. NO_COLOR and a mono name take away the cursor colour but leave the shapes.
  const Case cases[] = {
      {"xterm-256color", std::nullopt, true, true, false, false},
      {"tmux-256color", std::nullopt, true, true, false, true},
      {"screen", std::nullopt, true, false, false, false},
      {"rxvt-unicode-256color", std::nullopt, true, false, false, false},
      {"konsole-256color", std::nullopt, true, false, false, true},
      {"mlterm", std::nullopt, true, true, false, false},
      {"xterm-kitty", std::nullopt, true, true, false, true},
      {"kitty", std::nullopt, true, true, false, true},
      {"foot", std::nullopt, true, true, false, true},
      {"alacritty", std::nullopt, true, true, false, true},
      {"linux", std::nullopt, false, false, true, false},
      {"xterm-256color", "1", true, false, false, false},
      {"xterm-mono", std::nullopt, true, false, false, false},
      {"ansi", std::nullopt, false, false, false, false},
      {"vt220", std::nullopt, false, false, false, false},
  };
  for (const Case& c : cases) {
    TerminalEnvironment environment = withTerm(c.term);
    environment.noColor = c.noColor;
    const auto capabilities = detectCapabilities(environment);
    // The shapes and the console cursor are checked on the render options, so those rows also
    // cover the step from capabilities to options. The colour, the reset and the questions are
    // read from the capabilities themselves.
    const auto options = renderOptionsFor(capabilities);
    const std::string what = c.term.value_or("(unset)") + " NO_COLOR=" + c.noColor.value_or("");
    EXPECT_EQ(options.cursorShapes, c.shapes) << what;
    EXPECT_EQ(capabilities.cursorColour, c.colour) << what;
    EXPECT_EQ(options.consoleCursor, c.console) << what;
    EXPECT_EQ(capabilities.cursorShapeReset, c.reset) << what;
    // Questions have no column of their own: they are expected everywhere but on the Linux
    // console, even for ansi and vt220, which get neither shapes nor colour.
    EXPECT_EQ(capabilities.questions, !c.console) << what;
  }
}

// Most terminals call themselves xterm-256color; the variables they set tell them apart.
TEST(TerminalCapabilities, TerminalsThatCallThemselvesXtermAreKnownByTheirVariables) {
  struct Case {
    const char* terminal;
    // A pointer to member lets each row name the one variable it sets, so a single loop can serve
    // them all.
    std::optional<std::string> TerminalEnvironment::*variable;
    const char* value;
    bool reset, colour, blockIgnoresColour;
  };
  // Compare with the bare xterm-256color of the test above, which has a cursor colour and no
  // reset. The xterm row keeps both and only adds that a block ignores the colour; the konsole row
  // gains the reset and loses the colour; the other three just gain the reset.
  const Case cases[] = {
      {"xterm", &TerminalEnvironment::xtermVersion, "XTerm(379)", false, true, true},
      {"konsole", &TerminalEnvironment::konsoleVersion, "221203", true, false, false},
      {"GNOME Terminal", &TerminalEnvironment::vteVersion, "7006", true, true, false},
      {"Windows Terminal", &TerminalEnvironment::wtSession, "0f1e", true, true, false},
      {"WezTerm", &TerminalEnvironment::termProgram, "WezTerm", true, true, false},
  };
  for (const Case& c : cases) {
    TerminalEnvironment environment = withTerm("xterm-256color");
    // The member access binds tighter than the pointer-to-member operator, so this assigns to the
    // field of environment that c.variable points at.
    environment.*c.variable = c.value;
    const auto capabilities = detectCapabilities(environment);
    EXPECT_EQ(capabilities.cursorShapeReset, c.reset) << c.terminal;
    EXPECT_EQ(capabilities.cursorColour, c.colour) << c.terminal;
    EXPECT_EQ(capabilities.blockIgnoresCursorColour, c.blockIgnoresColour) << c.terminal;
  }
}

// Mouse support does not follow colour depth: vt220 is monochrome and still reports, while linux
// has colours and does not. An empty TERM is treated like an unset one.
TEST(TerminalCapabilities, MouseReportsWhereTheTerminalGivesThem) {
  // clang-format off
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"xterm-256color", true},
      {"screen", true},
      {"vt220", true},
      {"linux", false},
      {"dumb", false},
      {"", false},
      {std::nullopt, false},
  };
  // clang-format on
  for (const auto& [term, mouse] : cases)
    EXPECT_EQ(detectCapabilities(withTerm(term)).mouse, mouse) << term.value_or("(unset)");
}

// The Linux console's SGR 90-97 also turn its bold on, which 30-37 do not turn off again: a
// normal cell drawn after a bright one would stay bright. There every bright foreground must go
// as bold on one of the eight colours, and bold must go off again for a normal one.
TEST(TerminalCapabilities, LinuxConsoleGetsBrightColoursAsBold) {
  const auto options = renderOptionsFor(detectCapabilities(withTerm("linux")));
  // One renderer and one terminal model serve both frames, so the bold left on by the first is
  // still there when the second is drawn.
  platform::terminal::Renderer renderer(options);
  testing_support::AnsiTerminalModel terminal(platform::ScreenPage::kRows,
                                              platform::ScreenPage::kColumns);
  testing_support::ScreenBuilder bright;
  testing_support::ScreenBuilder alternating;
  for (int colour = 0; colour < 16; ++colour) {
    // The high digit 1 is a blue background. Setting bit 3 makes every foreground of the first
    // frame bright: colour 4 gives 0x1C here and 0x14 in the second frame, so its cell has to go
    // from bright to normal. Colours 8 to 15 have that bit already and are the same in both
    // frames.
    bright.cell(1, 1 + colour, 'A', static_cast<std::uint8_t>(0x10 | (colour | 8)));
    alternating.cell(1, 1 + colour, 'A', static_cast<std::uint8_t>(0x10 | colour));
  }
  terminal.feed(renderer.render(bright.screen()));
  // The order matters: with the alternating frame first, no normal cell would follow a bright one
  // in the same place, and bold left on would not show.
  terminal.feed(renderer.render(alternating.screen()));
  EXPECT_TRUE(terminal.faults.empty());
  for (int colour = 0; colour < 16; ++colour) {
    // The builder counts rows and columns from 1, the model from 0, so cell (1, 1 + colour) is
    // read back at (0, colour).
    const auto& sgr = terminal.cell(0, colour).sgr;
    const int ansi = std::stoi(sgr.foreground);
    EXPECT_TRUE(ansi >= 30 && ansi <= 37) << "colour " << colour << " sent as " << sgr.foreground;
    // A bright colour must show as bold plus a code from 30 to 37, a normal one as such a code
    // without bold. 44 is the SGR code for the blue background.
    EXPECT_EQ(sgr.bold, colour >= 8) << "colour " << colour;
    EXPECT_EQ(sgr.background, "44") << "colour " << colour;
  }
}

TEST(TerminalCapabilities, Utf8FromTheFirstSetLocaleVariable) {
  struct Case {
    std::optional<std::string> lcAll, lcCtype, lang;
    bool utf8;
  };
  // LC_ALL is looked at first, then LC_CTYPE, then LANG, and the first that is set decides alone:
  // LC_ALL=C gives no UTF-8 although LANG names it. An empty LC_ALL is passed over as if unset.
  // The spelling utf8 counts as well as UTF-8.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "C.UTF-8", true},
      {std::nullopt, std::nullopt, "de_DE.utf8", true},
      {std::nullopt, std::nullopt, "en_US.ISO-8859-1", false},
      {std::nullopt, std::nullopt, std::nullopt, false},
      {"C", std::nullopt, "en_US.UTF-8", false},
      {"", std::nullopt, "en_US.UTF-8", true},
      {std::nullopt, "en_GB.UTF-8", "C", true},
      {"POSIX", "en_GB.UTF-8", "en_GB.UTF-8", false},
  };
  for (const Case& c : cases) {
    TerminalEnvironment environment = withTerm("xterm");
    environment.lcAll = c.lcAll;
    environment.lcCtype = c.lcCtype;
    environment.lang = c.lang;
    EXPECT_EQ(detectCapabilities(environment).utf8, c.utf8)
        << c.lcAll.value_or("-") << " " << c.lcCtype.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST(TerminalCapabilities, EnvironmentIsReadThroughTheLookup) {
  // clang-format off
  const std::map<std::string, std::string> variables = {
      {"TERM", "tmux-256color"},
      {"LANG", "C.UTF-8"},
      {"NO_COLOR", ""},
  };
  // clang-format on
  const auto environment = environmentFrom([&variables](const char* name) -> const char* {
    // Answers as getenv does, with a null pointer for a name that is not there. The pointers lead
    // into the map, which outlives the call.
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(environment.term, "tmux-256color");
  EXPECT_EQ(environment.lang, "C.UTF-8");
  // The field is an optional, and an unset one never equals a string, so this tells an empty
  // NO_COLOR from a missing one.
  EXPECT_EQ(environment.noColor, "") << "set but empty is not unset";
  EXPECT_FALSE(environment.colorTerm);
  EXPECT_FALSE(environment.lcAll);

  // The same environment taken on to the render options: the empty NO_COLOR leaves the sixteen
  // colours of tmux-256color in place, and LANG alone chooses the character set.
  const auto options = renderOptionsFor(detectCapabilities(environment));
  EXPECT_EQ(options.depth, ColourDepth::kColour16);
  EXPECT_EQ(options.charset, platform::Charset::kUtf8);
  EXPECT_TRUE(options.cursorShapes);
}

}  // namespace
