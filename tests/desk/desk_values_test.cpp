// SPDX-License-Identifier: MIT
// The desk takes from each fixture the very values the form holds after loading it, and
// refuses the files the load refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desk/application_columns.h"
#include "desk/application_reader.h"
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
  for (const auto& field : run.program.form.fields()) values.push_back(field.value);
  return values;
}

TEST(DeskValues, AreThoseTheFormLoads) {
  desk::ApplicationReader reader;
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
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
  }
  EXPECT_EQ(loaded, 11);
}

}  // namespace
