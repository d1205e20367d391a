// SPDX-License-Identifier: MIT
// What --help and --version print. The option lines of the help come from the table of
// options, so that a new option is listed as soon as it has its row.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/options.h"

#ifndef NODEAPP_VERSION
#error "NODEAPP_VERSION must give the program's version"
#endif

namespace cli {
namespace {

constexpr std::string_view kBeforeOptions = R"(Usage: nodeapp [OPTION]... [DIRECTORY]
  or:  nodeapp --check FILE|DIRECTORY...
  or:  nodeapp --list [DIRECTORY]...
  or:  nodeapp --export=csv|json [FILE|DIRECTORY]...
The Tovaro Node Application Form: a full-screen form with which the operator
of a bulletin-board system applies to become a node of the Tovaro network.
The filled form is saved as a plain-text .APP file, which it can load back.

DIRECTORY is where the form saves and loads its files (without it, the current
directory). A file is named from up to four letters of the name's first word
and the last four characters of the voice phone, as in Ann0142.APP.

Values typed and not saved yet are kept as a draft, within a second and at
once on a hang-up or a signal, in $XDG_STATE_HOME/nodeapp/ (by default
~/.local/state/nodeapp/, on Windows %LOCALAPPDATA%\nodeapp\), one file per
directory: the path with "/" as "!" (!home!ann!apps.draft), in the .APP file's
lines. The next start for the same directory offers it back (RESTORE); a save,
Ctrl F8 or a quit removes it.

Options:
)";

constexpr std::string_view kAfterOptions = R"(
Keys:
  typing                          fill the field under the cursor
  Left, Right (Ctrl S, Ctrl D)    move within the field
  Up, Down (Ctrl E, Ctrl X)       previous, next field; Enter: next field
  PgUp, PgDn                      first, last field
  Home, End                       start, end of the field's text
  Ins                             insert or overtype
  Backspace, Del                  erase a character
  Ctrl Backspace                  erase the whole field
  F1                              keyboard help
  Ctrl F5                         load an application file
  Ctrl F8                         clear all fields
  Ctrl F10                        save and quit, each asked first
  Ctrl F, then 1, 5, 8 or 0       F1, Ctrl F5, Ctrl F8 or Ctrl F10, where the
                                  terminal cannot send those keys

nodeapp needs an interactive terminal of 80x25 or larger; on 80x24
it leaves out the bottom row, which never holds more than background.
As a door (--door) it takes the caller on the board's pty, on plain pipes
(80x25) or on the telnet socket a DOOR32.SYS names (on Windows its SOCKET
handle; a local call there runs in the console).

Exit status:
  0    the form was quit
  1    the program stopped on an error
  2    a bad command line, a DIRECTORY or drop file that cannot be used,
       or no terminal
  3    a door's caller ran out of time, or typed nothing for too long
  129  the terminal hung up or its input ended
With --check, --list or --export, no terminal is needed, and the status is
0 when every file was read (and, with --check, sound), 1 otherwise.

See nodeapp(1) for more.
)";

// "  -h, --help" or "      --door=FILE", as GNU programs list their options.
std::string optionColumn(const Option& option) {
  std::string column = "  ";
  if (option.letter != 0) {
    column += '-';
    column += option.letter;
    column += ", ";
  } else {
    column += "    ";
  }
  column += "--";
  column += option.name;
  if (option.valueName != nullptr) {
    const bool optional = option.value == OptionValue::Optional;
    column += optional ? "[=" : "=";
    column += option.valueName;
    if (optional) column += ']';
  }
  return column;
}

// One entry of the option list: its column, padded to `width`, then its help, whose further
// lines start in the same column.
void appendEntry(std::string& text, const std::string& column, std::string_view help,
                 std::size_t width) {
  std::string indent(width, ' ');
  text += column;
  text.append(width - column.size(), ' ');
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find('\n', start);
    text += help.substr(start, end - start);
    text += '\n';
    if (end == std::string_view::npos) break;
    text += indent;
    start = end + 1;
  }
}

}  // namespace

std::string usageText() {
  constexpr std::string_view kEndOfOptions = "  --";
  std::vector<std::string> columns;
  std::size_t width = kEndOfOptions.size();
  for (const Option& option : options()) {
    columns.push_back(optionColumn(option));
    width = std::max(width, columns.back().size());
  }
  width += 2;

  std::string text(kBeforeOptions);
  for (std::size_t row = 0; row < columns.size(); ++row)
    appendEntry(text, columns[row], options()[row].help, width);
  appendEntry(text, std::string(kEndOfOptions),
              "end the options: a DIRECTORY may then begin with -", width);
  text += kAfterOptions;
  return text;
}

std::string versionText() {
  return "nodeapp " NODEAPP_VERSION
         "\n"
         "Copyright (C) 2026 the nodeapp developers\n"
         "License MIT: <https://spdx.org/licenses/MIT.html>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace cli
