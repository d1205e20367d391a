// SPDX-License-Identifier: MIT
// The desk's three commands on a small directory of fixtures (sound applications, one file
// for each kind of fault, a board applying twice, code page 437 bytes in values, a file that
// is no application), compared with their golden outputs. NODEAPP_UPDATE_GOLDEN=1 writes
// the golden files anew from what the commands give.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desk/desk_commands.h"

namespace {

const std::filesystem::path kDesk = std::filesystem::path(NODEAPP_SOURCE_DIR) / "tests/desk";

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void expectGolden(const std::string& name, const std::string& text) {
  const std::filesystem::path golden = kDesk / "golden" / name;
  if (std::getenv("NODEAPP_UPDATE_GOLDEN") != nullptr)
    std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, contents(golden)) << "golden file " << name;
}

struct Golden {
  const char* name;
  const char* out;     // golden file of standard output
  const char* errors;  // golden file of standard error
  int status;
  int (*run)(std::span<const std::string> operands, desk::Output& out, desk::Output& errors);
  friend void PrintTo(const Golden& c, std::ostream* os) { *os << c.name; }
};

class DeskGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(DeskGolden, GivesTheGoldenOutputAndStatus) {
  const Golden& c = GetParam();
  // From the fixtures' parent, so that the output names them as "fixtures/...".
  std::filesystem::current_path(kDesk);
  const std::vector<std::string> operands = {"fixtures"};
  desk::TextOutput out, errors;
  EXPECT_EQ(c.run(operands, out, errors), c.status);
  expectGolden(c.out, out.text());
  expectGolden(c.errors, errors.text());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DeskGolden,
    ::testing::Values(Golden{"Check", "check.txt", "check.err", 1,
                             [](auto operands, auto& out, auto& errors) {
                               return desk::checkApplications(operands,
                                                              {.out = out, .errors = errors});
                             }},
                      Golden{"List", "list.txt", "list.err", 1,
                             [](auto operands, auto& out, auto& errors) {
                               return desk::listApplications(operands, 0,
                                                             {.out = out, .errors = errors});
                             }},
                      Golden{"ListIn80Columns", "list-80.txt", "list.err", 1,
                             [](auto operands, auto& out, auto& errors) {
                               return desk::listApplications(operands, 80,
                                                             {.out = out, .errors = errors});
                             }},
                      Golden{"Csv", "export.csv", "export.err", 1,
                             [](auto operands, auto& out, auto& errors) {
                               return desk::exportApplications(desk::ExportFormat::Csv, operands,
                                                               {.out = out, .errors = errors});
                             }},
                      Golden{"Json", "export.jsonl", "export.err", 1,
                             [](auto operands, auto& out, auto& errors) {
                               return desk::exportApplications(desk::ExportFormat::Json, operands,
                                                               {.out = out, .errors = errors});
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
