// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <string_view>
#include <system_error>

#ifndef NODEAPP_VERSION
#error "NODEAPP_VERSION must give the program's version"
#endif

namespace cli {
namespace {

CommandLine refuse(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

CommandLine resultFor(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool optionsEnded = false;
  bool haveDirectory = false;
  std::optional<std::string> extra;  // the first operand after DIRECTORY
  for (const char* argument : arguments) {
    const std::string_view word = argument;
    if (!optionsEnded && word.size() > 1 && word[0] == '-') {
      if (word == "--") {
        optionsEnded = true;
      } else if (word == "--help") {
        return resultFor(CommandLine::Action::Help);
      } else if (word == "--version") {
        return resultFor(CommandLine::Action::Version);
      } else if (word.starts_with("--")) {
        return refuse("unknown option '" + std::string(word) + "'");
      } else {
        // A cluster of short options, as in "-hV": the first letter decides.
        const char letter = word[1];
        if (letter == 'h') return resultFor(CommandLine::Action::Help);
        if (letter == 'V') return resultFor(CommandLine::Action::Version);
        return refuse("unknown option '-" + std::string(1, letter) + "'");
      }
      continue;
    }
    if (!haveDirectory) {
      line.directory = word;
      haveDirectory = true;
    } else if (!extra) {
      extra = word;
    }
  }
  if (extra) return refuse("extra operand '" + *extra + "'");
  if (haveDirectory && line.directory.empty()) return refuse("the directory name is empty");
  return line;
}

std::optional<std::string> directoryProblem(const std::filesystem::path& directory) {
  std::string quoted = directory.string();
  quoted.insert(quoted.begin(), '\'');  // not "'" + ..., which GCC 12 -O3 warns of falsely
  quoted += '\'';
  std::error_code error;
  const auto status = std::filesystem::status(directory, error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such directory: " + quoted;
  if (error) return "cannot use " + quoted + " as the directory: " + error.message();
  if (status.type() != std::filesystem::file_type::directory) return "not a directory: " + quoted;
  return std::nullopt;
}

std::string usageText() {
  return R"(Usage: nodeapp [OPTION]... [DIRECTORY]
The Tovaro Node Application Form: a full-screen form with which the operator
of a bulletin-board system applies to become a node of the Tovaro network.
The filled form is saved as a plain-text .APP file, which it can load back.

DIRECTORY is where the form saves and loads its files (without it, the current
directory). A file is named from up to four letters of the name's first word
and the last four characters of the voice phone, as in Ann0142.APP.

Options:
  -h, --help      show this help and exit
  -V, --version   show the version and exit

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

Exit status:
  0    the form was quit
  1    the program stopped on an error
  2    a bad command line, a DIRECTORY that cannot be used, or no terminal
  129  the terminal hung up or its input ended

See nodeapp(1) for more.
)";
}

std::string versionText() {
  return "nodeapp " NODEAPP_VERSION "\n";
}

}  // namespace cli
