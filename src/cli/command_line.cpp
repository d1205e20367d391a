// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/directory_access.h"

namespace cli {
namespace {

// getopt_long's code for the option in row i of the table: above every character, so that a
// long option without a letter has one too.
constexpr int kRowCode = 0x100;

CommandLine refuse(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

std::string inQuotes(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

// The rows whose long name `name` abbreviates; only the one row when it is spelt out.
std::vector<const Option*> rowsNamed(std::span<const Option> table, std::string_view name) {
  std::vector<const Option*> rows;
  for (const Option& option : table) {
    const std::string_view full = option.name;
    if (full == name) return {&option};
    if (full.starts_with(name)) rows.push_back(&option);
  }
  return rows;
}

// GNU's words for an option getopt_long refused; `word` is the argument it was reading and
// `optionCode` its optopt.
std::string optionProblem(std::span<const Option> table, std::string_view word, int optionCode,
                          bool missingValue) {
  if (!word.starts_with("--")) {
    const std::string letter(1, static_cast<char>(optionCode));
    return missingValue ? "option requires an argument -- " + inQuotes(letter)
                        : "invalid option -- " + inQuotes(letter);
  }
  const std::string_view name = word.substr(2, word.find('=') - 2);
  const std::vector<const Option*> rows = rowsNamed(table, name);
  if (rows.empty()) return "unrecognized option " + inQuotes(word);
  if (rows.size() > 1) {
    std::string problem = "option " + inQuotes(word) + " is ambiguous; possibilities:";
    for (const Option* row : rows) problem += " " + inQuotes("--" + std::string(row->name));
    return problem;
  }
  // A value after '=' was given to an option that takes none; without one, the option's value
  // is missing (told from the word, as getopt_long's own code for it differs between C
  // libraries).
  const std::string full = inQuotes("--" + std::string(rows.front()->name));
  return word.find('=') == std::string_view::npos ? "option " + full + " requires an argument"
                                                  : "option " + full + " doesn't allow an argument";
}

int argumentKind(OptionValue value) {
  switch (value) {
    case OptionValue::None:
      return no_argument;
    case OptionValue::Required:
      return required_argument;
    case OptionValue::Optional:
      return optional_argument;
  }
  return no_argument;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments,
                             std::span<const Option> table) {
  // "-": operands come back in order, as code 1, so that the argument being read is always
  // known; ":": a missing value is told apart from an unknown option; no message is printed.
  std::string shortOptions = "-:";
  std::vector<option> longOptions;
  for (std::size_t row = 0; row < table.size(); ++row) {
    const Option& entry = table[row];
    longOptions.push_back(
        {entry.name, argumentKind(entry.value), nullptr, kRowCode + static_cast<int>(row)});
    if (entry.letter != 0) {
      shortOptions += entry.letter;
      if (entry.value == OptionValue::Required) shortOptions += ':';
      if (entry.value == OptionValue::Optional) shortOptions += "::";
    }
  }
  longOptions.push_back({});

  // getopt_long only reads the words; it wants them as an argv with a program name first.
  std::vector<char*> argv{const_cast<char*>("nodeapp")};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  CommandLine line;
  std::vector<std::string_view> operands;
  optind = 0;  // glibc: start afresh
  opterr = 0;
  for (;;) {
    // The argument getopt_long reads next: optind stays on a cluster of letters until its end.
    const int at = optind < 1 ? 1 : optind;
    const int code =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      operands.emplace_back(optarg);
      continue;
    }
    if (code == '?' || code == ':')
      return refuse(optionProblem(table, argv[at], optopt, code == ':'));
    const Option* entry = nullptr;
    if (code >= kRowCode) {
      entry = &table[static_cast<std::size_t>(code - kRowCode)];
    } else {
      for (const Option& candidate : table)
        if (candidate.letter == code) entry = &candidate;
    }
    if (auto problem = entry->apply(line, optarg)) return refuse(std::move(*problem));
    if (entry->actsAtOnce) return line;
  }
  for (int rest = optind; rest < argc; ++rest) operands.emplace_back(argv[rest]);  // after "--"

  using enum CommandLine::Action;
  if (line.action == Check || line.action == List || line.action == Export) {
    for (const std::string_view operand : operands) {
      if (operand.empty()) return refuse("a file or directory name is empty");
      line.operands.emplace_back(operand);
    }
    if (line.action == Check && operands.empty())
      return refuse("'--check' needs a FILE or DIRECTORY");
    return line;
  }
  if (operands.size() > 1) return refuse("extra operand " + inQuotes(operands[1]));
  if (!operands.empty()) {
    if (operands.front().empty()) return refuse("the directory name is empty");
    line.directory = operands.front();
  }
  return line;
}

namespace {

// How a message names the directory: the one given, or the current one.
std::string directoryName(const std::filesystem::path& directory) {
  if (directory.empty()) return "the current directory";
  std::string name = inQuotes(directory.string());
  name.insert(0, "directory ");
  return name;
}

}  // namespace

std::optional<std::string> directoryProblem(const std::filesystem::path& directory) {
  if (!directory.empty()) {
    const std::string name = inQuotes(directory.string());
    std::error_code error;
    const auto status = std::filesystem::status(directory, error);
    if (status.type() == std::filesystem::file_type::not_found) return "no such directory: " + name;
    if (error) return "cannot use " + name + " as the directory: " + error.message();
    if (status.type() != std::filesystem::file_type::directory) return "not a directory: " + name;
  }
  // Without search, no file in it can be opened; without listing, Ctrl F5 finds nothing.
  for (const auto& [mode, verb] :
       {std::pair{Access::kSearch, "cannot search "}, std::pair{Access::kList, "cannot list "}})
    if (!mayAccess(directory, mode))
      return verb + directoryName(directory) + ": " + std::strerror(errno);
  return std::nullopt;
}

std::optional<std::string> directoryWarning(const std::filesystem::path& directory) {
  if (mayAccess(directory, Access::kWrite)) return std::nullopt;
  return "warning: " + directoryName(directory) + " may not be written, so saves will fail";
}

}  // namespace cli
