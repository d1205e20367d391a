// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <array>

#include "cli/command_line.h"

namespace cli {
namespace {

std::optional<std::string> showHelp(CommandLine& line, const char* /*value*/) {
  line.action = CommandLine::Action::Help;
  return std::nullopt;
}

std::optional<std::string> showVersion(CommandLine& line, const char* /*value*/) {
  line.action = CommandLine::Action::Version;
  return std::nullopt;
}

constexpr std::array kOptions{
    Option{"help", 'h', OptionValue::None, nullptr, "show this help and exit", showHelp, true},
    Option{"version", 'V', OptionValue::None, nullptr, "show the version and exit", showVersion,
           true},
};

}  // namespace

std::span<const Option> options() {
  return kOptions;
}

}  // namespace cli
