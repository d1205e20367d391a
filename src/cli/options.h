// SPDX-License-Identifier: MIT
#pragma once
// The options of the command line, one row each: what getopt_long is given, what --help says
// and what the option does. Adding an option is adding a row to the table in options.cpp (and
// a member to CommandLine for what it sets); the parser, the error messages and the help's
// option lines follow from the row.

#include <optional>
#include <span>
#include <string>

namespace cli {

struct CommandLine;

enum class OptionValue { None, Required, Optional };

struct Option {
  const char* name;  // the long form, without "--"
  char letter;       // the short form, or 0 for none
  OptionValue value;
  // In --help: the value's name, as FILE in "--door=FILE"; nullptr for an option without one.
  const char* valueName;
  // Its text in --help; each '\n' starts a further line in the same column.
  const char* help;
  // Applies the option with its value (nullptr when none was given). Returns why the value is
  // refused, as a message without the program's name, or nothing.
  std::optional<std::string> (*apply)(CommandLine& line, const char* value);
  // Acts at once, whatever follows it (--help, --version), as GNU programs do.
  bool actsAtOnce = false;
};

// Every option, in the order --help lists them.
std::span<const Option> options();

}  // namespace cli
