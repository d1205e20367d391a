// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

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

// The desk's options choose what is done with the operands; only one of them can.
std::optional<std::string> chooseDesk(CommandLine& line, CommandLine::Action action) {
  using enum CommandLine::Action;
  if ((line.action == Check || line.action == List || line.action == Export) &&
      line.action != action)
    return "only one of --check, --list and --export can be given";
  line.action = action;
  return std::nullopt;
}

std::optional<std::string> check(CommandLine& line, const char* /*value*/) {
  return chooseDesk(line, CommandLine::Action::Check);
}

std::optional<std::string> list(CommandLine& line, const char* /*value*/) {
  return chooseDesk(line, CommandLine::Action::List);
}

std::optional<std::string> exportAs(CommandLine& line, const char* value) {
  const std::string_view format = value;
  if (format == "csv")
    line.exportFormat = CommandLine::ExportFormat::Csv;
  else if (format == "json")
    line.exportFormat = CommandLine::ExportFormat::Json;
  else
    return "invalid format '" + std::string(format) + "' for '--export': csv or json";
  return chooseDesk(line, CommandLine::Action::Export);
}

std::optional<std::string> setDoor(CommandLine& line, const char* value) {
  if (*value == '\0') return std::string("the drop file's name is empty");
  line.doorFile = value;
  return std::nullopt;
}

std::optional<std::string> setCharset(CommandLine& line, const char* value) {
  line.charset = value;
  return std::nullopt;
}

std::optional<std::string> setIdle(CommandLine& line, const char* value) {
  constexpr int kMostMinutes = 24 * 60;
  int minutes = 0;
  const std::string_view text = value;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  if (error != std::errc{} || end != text.data() + text.size() || minutes < 2 ||
      minutes > kMostMinutes)
    return "invalid argument '" + std::string(text) + "' for '--idle' (minutes, 2 to " +
           std::to_string(kMostMinutes) + ")";
  line.idleMinutes = minutes;
  return std::nullopt;
}

constexpr std::array kOptions{
    Option{"help", 'h', OptionValue::None, nullptr, "show this help and exit", showHelp, true},
    Option{"version", 'V', OptionValue::None, nullptr, "show the version and exit", showVersion,
           true},
    Option{"check", 0, OptionValue::None, nullptr,
           "check each FILE, and each .APP file of each DIRECTORY,\n"
           "as a load reads it; one FILE:LINE: line per fault",
           check},
    Option{"list", 0, OptionValue::None, nullptr,
           "list the applications of each DIRECTORY (the current\n"
           "one without): file, name, BBS name and phone, software,\n"
           "baud and hub; '=' marks the same phone as a row above",
           list},
    Option{"export", 0, OptionValue::Required, "FORMAT",
           "write all values of each FILE, and of the .APP files\n"
           "of each DIRECTORY, as csv or json, in UTF-8",
           exportAs},
    Option{"door", 0, OptionValue::Required, "FILE",
           "run as a door for the caller of a bulletin board:\nFILE is the board's drop file "
           "(DOOR32.SYS,\nDOOR.SYS or DORINFOn.DEF)",
           setDoor},
    Option{"charset", 0, OptionValue::Required, "SET",
           "the terminal's characters: utf-8, cp437 or ascii\n(default: the locale's; in a "
           "door cp437, or\nascii where the drop file says so)",
           setCharset},
    Option{"idle", 0, OptionValue::Required, "MINUTES",
           "end the run after MINUTES without a key, a\nminute's warning first (default in a "
           "door: 10)",
           setIdle},
};

}  // namespace

std::span<const Option> options() {
  return kOptions;
}

}  // namespace cli
