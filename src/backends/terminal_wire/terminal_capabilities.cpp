// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/terminal_capabilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace platform::terminal {
namespace {

// Works on its own copy. The unsigned char parameter matters: std::tolower is undefined for
// negative values, which a plain char above 127 can give.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Terminal families (the TERM name up to its first '-') known to take the 16 ANSI colours
// and, except the Linux console, DECSCUSR.
bool knownFamily(std::string_view term) {
  // Matched whole, never as a prefix: "st-256color" gives "st" and is found, while
  // "screen.xterm-256color" gives "screen.xterm" and is not. The callers pass the name already in
  // lower case.
  static constexpr std::array<std::string_view, 21> kFamilies = {
      "xterm", "screen", "tmux",      "rxvt",   "urxvt",   "konsole", "gnome",
      "vte",   "mlterm", "alacritty", "kitty",  "foot",    "st",      "wezterm",
      "putty", "iterm",  "iterm2",    "mintty", "contour", "cygwin",  "linux"};
  // Without a '-', find gives npos and substr then takes the whole name.
  const std::string_view family = term.substr(0, term.find('-'));
  return std::find(kFamilies.begin(), kFamilies.end(), family) != kFamilies.end();
}

// The result is a view into the string behind `term`, so that string must outlive it.
std::string_view familyOf(std::string_view term) {
  return term.substr(0, term.find('-'));
}

bool isOneOf(std::string_view family, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), family) != names.end();
}

// An empty variable counts the same as an absent one.
bool isSet(const std::optional<std::string>& variable) {
  return variable && !variable->empty();
}

// DECSCUSR 0 is the user's own shape: known of these families and programs.
bool resetsCursorShape(std::string_view term, const TerminalEnvironment& environment) {
  const std::string_view family = familyOf(term);
  // "xterm-kitty" is compared whole because its family is plain "xterm", which is deliberately
  // absent from the list: that name alone doesn't tell which program is running.
  if (term == "xterm-kitty" ||
      isOneOf(family, {"tmux", "kitty", "foot", "alacritty", "wezterm", "konsole", "gnome", "vte",
                       "mintty", "contour", "iterm", "iterm2"}))
    return true;
  // These variables identify the program even where TERM is a borrowed name such as
  // "xterm-256color".
  if (isSet(environment.konsoleVersion) || isSet(environment.vteVersion) ||
      isSet(environment.wtSession))
    return true;
  // TERM_PROGRAM is not lower-cased, so the capitals here must match exactly.
  const std::string program = environment.termProgram.value_or("");
  return program == "WezTerm" || program == "iTerm.app";
}

bool monochromeTerm(std::string_view term) {
  if (term.empty() || term == "dumb") return true;
  // The digit separates "vt100" from "vte", a family that has colour; the size test comes first so
  // that term[2] exists.
  if (term.size() >= 3 && term.substr(0, 2) == "vt" &&
      std::isdigit(static_cast<unsigned char>(term[2])))
    return true;
  return term.ends_with("-m") || term.ends_with("-mono");
}

// POSIX precedence: LC_ALL overrides LC_CTYPE, which overrides LANG. An empty value is passed over
// for the next, and the result is empty when none is set.
std::string firstSet(const TerminalEnvironment& environment) {
  for (const auto* value : {&environment.lcAll, &environment.lcCtype, &environment.lang})
    if (*value && !(*value)->empty()) return **value;
  return {};
}

}  // namespace

// Each value is copied at once, since a getenv-like lookup may reuse its storage. A null result
// becomes nullopt, which keeps unset distinct from empty.
TerminalEnvironment environmentFrom(const std::function<const char*(const char*)>& lookup) {
  const auto read = [&lookup](const char* name) -> std::optional<std::string> {
    const char* value = lookup(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  TerminalEnvironment environment;
  environment.term = read("TERM");
  environment.colorTerm = read("COLORTERM");
  environment.lcAll = read("LC_ALL");
  environment.lcCtype = read("LC_CTYPE");
  environment.lang = read("LANG");
  environment.noColor = read("NO_COLOR");
  environment.xtermVersion = read("XTERM_VERSION");
  environment.konsoleVersion = read("KONSOLE_VERSION");
  environment.vteVersion = read("VTE_VERSION");
  environment.wtSession = read("WT_SESSION");
  environment.termProgram = read("TERM_PROGRAM");
  return environment;
}

TerminalCapabilities detectCapabilities(const TerminalEnvironment& environment) {
  TerminalCapabilities capabilities;
  // Must stay a named string: `family` below is a view into it.
  const std::string term = lowerCase(environment.term.value_or(""));
  const std::string colorTerm = lowerCase(environment.colorTerm.value_or(""));
  const bool known = knownFamily(term);
  capabilities.linuxConsole = term == "linux" || term.starts_with("linux-");
  capabilities.cursorAddressing = !term.empty() && term != "dumb";

  // The first match wins, so a monochrome TERM or a non-empty NO_COLOR overrides even
  // COLORTERM=truecolor.
  if (monochromeTerm(term) || (environment.noColor && !environment.noColor->empty())) {
    capabilities.depth = ColourDepth::kMonochrome;
  } else if (capabilities.linuxConsole) {  // NOLINT(bugprone-branch-clone): before the rest
    // The console's SGR 90-97 turn its bold on as well as choosing the colour, and 30-37 leave
    // that bold on, so a cell after a bright one would stay bright. Its bold is exactly the
    // bright colour: bright foregrounds go as bold there.
    capabilities.depth = ColourDepth::kColour8;
  } else if (colorTerm == "truecolor" || colorTerm == "24bit" || term.ends_with("-direct")) {
    capabilities.depth = ColourDepth::kTrueColour;
  } else if (known || contains(term, "256color") || contains(term, "88color") ||
             contains(term, "16color")) {
    // The substrings catch names outside the family list: "screen.xterm-256color" gets 16 colours
    // here but, not being known, no cursor shapes below.
    capabilities.depth = ColourDepth::kColour16;
  } else {
    // An unfamiliar name, such as "ansi", gets the basic eight colours.
    capabilities.depth = ColourDepth::kColour8;
  }

  // "en_US.UTF-8" becomes "en_us.utf-8" and matches; "C" or no locale at all leaves utf8 false.
  const std::string locale = lowerCase(firstSet(environment));
  capabilities.utf8 = contains(locale, "utf-8") || contains(locale, "utf8");
  capabilities.cursorShapes = known && !capabilities.linuxConsole;
  const std::string_view family = familyOf(term);
  capabilities.cursorShapeReset = known && resetsCursorShape(term, environment);
  // KONSOLE_VERSION is tested besides the family because Konsole commonly runs with TERM set to
  // "xterm-256color".
  capabilities.cursorColour = capabilities.cursorShapes &&
                              capabilities.depth != ColourDepth::kMonochrome &&
                              !isOneOf(family, {"rxvt", "urxvt", "konsole", "screen"}) &&
                              !isSet(environment.konsoleVersion);
  // Many emulators call themselves xterm in TERM; XTERM_VERSION is what xterm itself sets.
  capabilities.blockIgnoresCursorColour = family == "xterm" && isSet(environment.xtermVersion);
  capabilities.questions = !capabilities.linuxConsole;
  const std::string givenTerm = environment.term.value_or("");
  // Tests TERM as given, with neither lower-casing nor the family cut.
  capabilities.mouse = !givenTerm.empty() && givenTerm != "dumb" && givenTerm != "linux";
  return capabilities;
}

// Narrows a detected set to what an ANSI-BBS caller can be given. The utf8 setting passes through
// unchanged, and monochrome stays monochrome while any deeper colour drops to eight.
TerminalCapabilities ansiBbsCapabilities(TerminalCapabilities capabilities) {
  capabilities.cursorAddressing = true;
  if (capabilities.depth != ColourDepth::kMonochrome) capabilities.depth = ColourDepth::kColour8;
  capabilities.cursorShapes = false;
  capabilities.cursorShapeReset = false;
  capabilities.cursorColour = false;
  capabilities.blockIgnoresCursorColour = false;
  capabilities.questions = false;  // the backend asks a door's caller the device attributes only
  capabilities.linuxConsole = false;
  capabilities.mouse = false;
  return capabilities;
}

// Overwrites just these four options; the origin, rowsShown, ansiBbs and the rest keep their
// values from `base`. A charset chosen beforehand is replaced, so a caller wanting code page 437
// bytes has to set that on the result.
RenderOptions renderOptionsFor(const TerminalCapabilities& capabilities, RenderOptions base) {
  base.depth = capabilities.depth;
  base.charset = capabilities.utf8 ? Charset::kUtf8 : Charset::kAscii;
  base.cursorShapes = capabilities.cursorShapes;
  base.consoleCursor = capabilities.linuxConsole;
  return base;
}

}  // namespace platform::terminal
