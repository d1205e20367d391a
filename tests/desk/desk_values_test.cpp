// SPDX-License-Identifier: MIT
// The desk takes from each fixture the very values the form holds after loading it, and
// refuses the files the load refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "desk/application_columns.h"
#include "desk/application_reader.h"
#include "desk/utf8_text.h"
#include "form/program_parts.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"

namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(NODEAPP_SOURCE_DIR) / "tests/desk/fixtures";

// What the form holds after loading `fixture` alone from its directory with Ctrl F5 (Enter
// answering the message of a refused load), or without a load when there is no fixture.
std::vector<std::string> formLoads(const std::filesystem::path& fixture, bool refused) {
  testing_support::HeadlessRun run;
  testing_support::passOpening(run);
  if (!fixture.empty()) {
    std::filesystem::copy_file(fixture, run.directory.path() / fixture.filename());
    run.backend.type(std::vector<platform::KeyPress>{platform::keys::kCtrlF5});
    if (refused) run.backend.type(std::vector<platform::KeyPress>{platform::KeyPress{13, 28}});
  }
  testing_support::quitWithoutSaving(run);
  EXPECT_EQ(run.run(), 0);
  std::vector<std::string> values;
  for (const auto& field : run.program.parts().form.fields()) values.push_back(field.value);
  return values;
}

// The values the form holds for each fixture it loads, in UTF-8, one file to a line: its path
// and the 21 values, separated by tabs. The export's read-back test compares the CSV and the
// JSON with them.
std::string valuesTable(const std::vector<std::pair<std::string, std::vector<std::string>>>& rows) {
  std::string table;
  for (const auto& [file, values] : rows) {
    table += "fixtures/" + file;
    for (const std::string& value : values) {
      table += '\t';
      desk::appendUtf8(table, value);
    }
    table += '\n';
  }
  return table;
}

TEST(DeskValues, AreThoseTheFormLoads) {
  desk::ApplicationReader reader;
  int loaded = 0;
  std::vector<std::filesystem::path> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures))
    fixtures.push_back(entry.path());
  std::sort(fixtures.begin(), fixtures.end());
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  for (const std::filesystem::path& fixture : fixtures) {
    const auto entry = std::filesystem::directory_entry(fixture);
    if (entry.path().extension() != ".APP") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const desk::ApplicationRead& read = reader.read(entry.path().string());
    ASSERT_TRUE(read.failure.empty()) << read.failure;
    const std::vector<std::string> form = formLoads(entry.path(), !read.lines.values);
    if (!read.lines.values) {
      EXPECT_EQ(form, formLoads({}, false)) << "the load took values from a refused file";
      continue;
    }
    ++loaded;
    const form::ApplicationValues held = desk::heldValues(*read.lines.values);
    EXPECT_EQ(form, std::vector<std::string>(held.begin(), held.end()));
    rows.emplace_back(entry.path().filename().string(), form);
  }
  EXPECT_EQ(loaded, 11);

  const std::filesystem::path golden = kFixtures.parent_path() / "golden/values.tsv";
  if (std::getenv("NODEAPP_UPDATE_GOLDEN") != nullptr)
    std::ofstream(golden, std::ios::binary) << valuesTable(rows);
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(valuesTable(rows), bytes.str());
}

}  // namespace
