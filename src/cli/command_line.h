// SPDX-License-Identifier: MIT
#pragma once
// The command line: nodeapp [OPTION]... [DIRECTORY], read as GNU programs read theirs
// (getopt_long: options anywhere, unambiguous abbreviations of the long ones, "--" ends the
// options). Reading it touches nothing: no terminal, no file; main acts on what it says.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "cli/options.h"

namespace cli {

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  // Where the form saves and loads; empty for the process's working directory.
  std::filesystem::path directory;
  // With Refuse: what is wrong, in GNU's words where getopt_long has them, without the
  // program's name.
  std::string problem;
};

// The arguments after the program's name, read against a table of options (the program's
// own unless told). Options are taken in order and the first of --help, --version or a
// refused option decides; an operand too many is refused after them.
CommandLine parseCommandLine(std::span<const char* const> arguments,
                             std::span<const Option> table = options());

// Why `directory` (empty: the current directory) cannot be where the form saves and loads:
// it is missing, not a directory, or may not be searched or listed. Nothing when it can.
std::optional<std::string> directoryProblem(const std::filesystem::path& directory);

// A warning, when the directory may be read but not written: saves there will fail.
std::optional<std::string> directoryWarning(const std::filesystem::path& directory);

// What --help and --version print, each ending in a line break.
std::string usageText();
std::string versionText();

}  // namespace cli
