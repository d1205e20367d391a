// SPDX-License-Identifier: MIT
// The manual's tables of the keys a terminal may be unable to send, against the program's.

#include "form/fallback_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ManualRow {
  char digit;
  std::string name;
  std::string use;
  friend bool operator==(const ManualRow&, const ManualRow&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ManualRow& row) {
    return out << row.digit << " = " << row.name << " (" << row.use << ")";
  }
};

// The rows of the table that follows the line "| Ctrl F, then | gives |": "| 5 | Ctrl F5 (load) |".
std::vector<ManualRow> manualTable(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<ManualRow> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable) {
      inTable = line.starts_with("| " + std::string(form::kFallbackPrefixName) + ", then |");
      continue;
    }
    if (line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    const auto open = line.find(" (", 6);
    const auto close = line.rfind(") |");
    if (line.size() < 6 || open == std::string::npos || close == std::string::npos) {
      ADD_FAILURE() << path << ": a row not of the form | d | Key (use) |: " << line;
      continue;
    }
    rows.push_back({line[2], line.substr(6, open - 6), line.substr(open + 2, close - open - 2)});
  }
  return rows;
}

TEST(FallbackKeys, TheManualListsTheProgramsTable) {
  const std::filesystem::path top = NODEAPP_SOURCE_DIR;
  std::vector<ManualRow> expected;
  for (const form::FallbackKey& fallback : form::kFallbackKeys)
    expected.push_back({fallback.digit, std::string(fallback.name), std::string(fallback.use)});
  EXPECT_EQ(manualTable(top / "README.md"), expected);

  // The terminal notes tell the uses in their own words; the keys are the same.
  std::vector<ManualRow> notes = manualTable(top / "docs/terminals.md");
  for (auto& row : notes) row.use.clear();
  for (auto& row : expected) row.use.clear();
  EXPECT_EQ(notes, expected);
}

}  // namespace
