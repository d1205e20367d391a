// SPDX-License-Identifier: MIT
// Reading the command line against a table of options: GNU's abbreviations and its words for
// each refusal, operands anywhere, "--", and the first option that acts at once deciding.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace cli {
namespace {

// Options of each kind, with names that share beginnings as real ones do.
std::optional<std::string> recordValue(CommandLine& line, const char* value) {
  line.problem += value == nullptr ? "(none)" : value;
  line.problem += ';';
  return std::nullopt;
}
std::optional<std::string> refuseValue(CommandLine& /*line*/, const char* value) {
  return "invalid value " + std::string(value);
}
std::optional<std::string> help(CommandLine& line, const char* /*value*/) {
  line.action = CommandLine::Action::Help;
  return std::nullopt;
}

constexpr std::array kTable{
    Option{"help", 'h', OptionValue::None, nullptr, "", help, true},
    Option{"check", 'c', OptionValue::None, nullptr, "", recordValue},
    Option{"charset", 0, OptionValue::Optional, "NAME", "", recordValue},
    Option{"door", 'd', OptionValue::Required, "FILE", "", recordValue},
    Option{"idle", 'i', OptionValue::Required, "MINUTES", "", refuseValue},
};

struct Case {
  const char* name;
  std::vector<const char*> arguments;
  CommandLine::Action action;
  std::string problem;  // with Refuse, the message; otherwise the values recorded, in order
  std::string directory = {};
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ParseCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLine, GivesTheActionTheValuesAndTheDirectory) {
  const Case& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments, kTable);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.problem, c.problem);
  EXPECT_EQ(line.directory, c.directory);
}

using enum CommandLine::Action;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    ::testing::Values(
        Case{"Nothing", {}, Run, ""},
        Case{"Abbreviated", {"--he"}, Help, ""},
        Case{"AbbreviatedToOneLetter", {"--h"}, Help, ""},
        Case{"ExactNameThatBeginsAnother", {"--check"}, Run, "(none);"},
        Case{"Ambiguous",
             {"--ch"},
             Refuse,
             "option '--ch' is ambiguous; possibilities: '--check' '--charset'"},
        Case{"Unrecognized", {"--bogus=1"}, Refuse, "unrecognized option '--bogus=1'"},
        Case{"InvalidShort", {"-x"}, Refuse, "invalid option -- 'x'"},
        Case{"InvalidShortInACluster", {"-cx"}, Refuse, "invalid option -- 'x'"},
        Case{"ClusterEndingInAValue", {"-cdF", "-ix"}, Refuse, "invalid value x"},
        Case{"InvalidLetterAfterAValuelessOne", {"-hx"}, Help, ""},
        Case{"ValueNotAllowed", {"--he=all"}, Refuse, "option '--help' doesn't allow an argument"},
        Case{"LongValueMissing", {"--do"}, Refuse, "option '--door' requires an argument"},
        Case{"ShortValueMissing", {"forms", "-d"}, Refuse, "option requires an argument -- 'd'"},
        Case{"ValueAfterEquals", {"--door=a=b"}, Run, "a=b;"},
        Case{"ValueAsTheNextWord", {"--door", "--help"}, Run, "--help;"},
        Case{"ShortValueAttached", {"-dFILE"}, Run, "FILE;"},
        Case{"OptionalValueLeftOut", {"--charset", "forms"}, Run, "(none);", "forms"},
        Case{"OptionalValueGiven", {"--charset=cp437"}, Run, "cp437;"},
        Case{"ValueRefused", {"--idle", "soon"}, Refuse, "invalid value soon"},
        Case{"OptionAfterTheOperand", {"forms", "--check"}, Run, "(none);", "forms"},
        Case{"FirstRefusalDecides", {"--bogus", "--help"}, Refuse, "unrecognized option '--bogus'"},
        Case{"HelpActsAtOnce", {"--help", "--bogus", "a", "b"}, Help, ""},
        Case{"HelpBeforeAnOperandTooMany", {"a", "b", "--help"}, Help, ""},
        Case{"OperandTooMany", {"a", "b", "c"}, Refuse, "extra operand 'b'"},
        Case{"EmptyOperand", {""}, Refuse, "the directory name is empty"},
        Case{"OptionsEnded", {"--", "-h"}, Run, "", "-h"},
        Case{"OptionsEndedOperandTooMany", {"a", "--", "--help"}, Refuse, "extra operand '--help'"},
        Case{"DashAlone", {"-"}, Run, "", "-"}
    ),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The desk's options, in the program's own table: what is done, with what format, on which
// operands.
struct DeskCase {
  const char* name;
  std::vector<const char*> arguments;
  CommandLine::Action action;
  std::vector<std::string> operands = {};
  CommandLine::ExportFormat format = CommandLine::ExportFormat::Csv;
  std::string problem = {};
  friend void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }
};

class DeskOptions : public ::testing::TestWithParam<DeskCase> {};

TEST_P(DeskOptions, GiveTheActionTheFormatAndEveryOperand) {
  const DeskCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.problem, c.problem);
  EXPECT_EQ(line.operands, c.operands);
  EXPECT_EQ(line.exportFormat, c.format);
}

using enum CommandLine::ExportFormat;
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskOptions,
    ::testing::Values(
        DeskCase{"CheckFilesAndDirectories",
                 {"--check", "a.app", "forms", "b"},
                 Check,
                 {"a.app", "forms", "b"}},
        DeskCase{"CheckOperandsBeforeTheOption",
                 {"a.app", "--check", "b.app"},
                 Check,
                 {"a.app", "b.app"}},
        DeskCase{"CheckNeedsAnOperand",
                 {"--check"},
                 Refuse,
                 {},
                 Csv,
                 "'--check' needs a FILE or DIRECTORY"},
        DeskCase{"ListTheCurrentDirectory", {"--list"}, List},
        DeskCase{"ListDirectories", {"--li", "a", "b"}, List, {"a", "b"}},
        DeskCase{"ExportCsv", {"--export=csv"}, Export},
        DeskCase{"ExportJsonAsTheNextWord", {"--export", "json", "x.app"}, Export, {"x.app"}, Json},
        DeskCase{"ExportNeedsAFormat",
                 {"--export"},
                 Refuse,
                 {},
                 Csv,
                 "option '--export' requires an argument"},
        DeskCase{"ExportFormatRefused",
                 {"--export=xml"},
                 Refuse,
                 {},
                 Csv,
                 "invalid format 'xml' for '--export': csv or json"},
        DeskCase{"OnlyOneOfThem",
                 {"--list", "--check", "a"},
                 Refuse,
                 {},
                 Csv,
                 "only one of --check, --list and --export can be given"},
        DeskCase{"TheSameTwice", {"--list", "--list", "a"}, List, {"a"}},
        DeskCase{
            "EmptyOperand", {"--check", ""}, Refuse, {}, Csv, "a file or directory name is empty"},
        DeskCase{"HelpStillActsAtOnce", {"--check", "--help"}, Help},
        DeskCase{"OperandsAfterTheEndOfOptions", {"--list", "--", "-dir"}, List, {"-dir"}}),
    [](const auto& info) { return std::string(info.param.name); });

// getopt_long keeps its place between calls: each reading starts afresh.
TEST(ParseCommandLine, EachReadingStartsAfresh) {
  const std::vector<const char*> cluster{"-dF"};
  ASSERT_EQ(parseCommandLine(cluster, kTable).problem, "F;");
  EXPECT_EQ(parseCommandLine(cluster, kTable).problem, "F;");
}

TEST(UsageText, ListsEveryOptionAndTheEndOfOptionsWithinEightyColumns) {
  const std::string text = usageText();
  for (const char* line : {"\n  -h, --help ", "\n  -V, --version ", "\n      --check ",
                           "\n      --list ", "\n      --export=FORMAT ", "\n  --  "})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing in:\n" << text;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 80u) << "too wide: " << text.substr(start, end - start);
}

TEST(VersionText, NamesTheVersionTheCopyrightAndTheLicence) {
  const std::string text = versionText();
  EXPECT_TRUE(text.starts_with("nodeapp " NODEAPP_VERSION "\nCopyright (C) ")) << text;
  EXPECT_NE(text.find(" the nodeapp developers\n"), std::string::npos) << text;
  EXPECT_NE(text.find("License MIT"), std::string::npos) << text;
}

}  // namespace
}  // namespace cli
