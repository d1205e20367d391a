// SPDX-License-Identifier: MIT
#pragma once
// The command line: nodeapp [OPTION]... [DIRECTORY], read as GNU programs read theirs
// (getopt_long: options anywhere, unambiguous abbreviations of the long ones, "--" ends the
// options). Reading it touches nothing: no terminal, no file; main acts on what it says.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

struct CommandLine {
  // Run: the form. Check, List, Export: the coordinator's desk, reading the files named.
  enum class Action { Run, Help, Version, Refuse, Check, List, Export };
  enum class ExportFormat { Csv, Json };
  Action action = Action::Run;
  // With Export: what the values are written as.
  ExportFormat exportFormat = ExportFormat::Csv;
  // With Check, List and Export: the files and directories to read, in order.
  std::vector<std::string> operands;
  // Where the form saves and loads; empty for the process's working directory.
  std::filesystem::path directory;
  // --door: the board's drop file; the program runs as a door for the caller it names.
  std::optional<std::filesystem::path> doorFile;
  // --charset, as given; main checks it against the character sets the terminal backend has.
  std::optional<std::string> charset;
  // --idle: the minutes without a key after which the run ends (a minute's warning first).
  std::optional<int> idleMinutes;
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
