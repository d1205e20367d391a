// SPDX-License-Identifier: MIT
#pragma once
// The command line: nodeapp [OPTION]... [DIRECTORY]. Reading it touches nothing: no terminal,
// no file; main acts on what it says.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace cli {

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  // Where the form saves and loads; empty for the process's working directory.
  std::filesystem::path directory;
  // With Refuse: one line naming what is wrong, without the program's name.
  std::string problem;
};

// The arguments after the program's name. Options are taken in order and the first of
// --help, --version or an unknown option decides; "--" ends the options.
CommandLine parseCommandLine(std::span<const char* const> arguments);

// Why `directory` cannot be where the form saves and loads, or nothing when it can.
std::optional<std::string> directoryProblem(const std::filesystem::path& directory);

// What -h and -V print, each ending in a line break.
std::string usageText();
std::string versionText();

}  // namespace cli
