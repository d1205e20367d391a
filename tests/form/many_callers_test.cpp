// SPDX-License-Identifier: MIT
// Many callers in one directory at once, as on a board with many nodes: sixteen of them save
// an application of the same name at the same moment, and all sixteen are kept, each whole,
// under the name or a numbered name of the same form, and each told which.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "form/program.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::HeadlessBackend;
using testing_support::textAt;

TEST(ManyCallers, SixteenSavesOfOneNameAtOnceKeepSixteenApplications) {
  constexpr int kCallers = 16;
  const testing_support::TempDir directory;
  std::vector<std::string> toldSaved(kCallers);
  std::vector<int> exitCodes(kCallers, -1);
  std::atomic<int> ready = 0;
  std::vector<std::thread> callers;
  for (int caller = 0; caller < kCallers; ++caller) {
    callers.emplace_back([&, caller] {
      HeadlessBackend backend;
      form::Program program(backend, directory.path());
      program.keepEveryApplication();
      backend.type("c");
      backend.type("c");
      // Each caller's own age, so that every file can be told apart.
      backend.type(testing_support::fillFields(
          {"Ann Lee", std::to_string(20 + caller), "121175", "15550100142"}));
      backend.type(platform::keys::kCtrlF10);
      // Every caller answers the save question together with the others.
      backend.whenIdle([&] {
        if (textAt(backend.screen(), 12, 25, 12) != "SAVE (Y/N): ") return;
        ++ready;
        while (ready < kCallers) std::this_thread::yield();
      });
      backend.type("y");
      backend.type("y");  // quit
      backend.type("c");
      backend.type("c");
      try {
        exitCodes[static_cast<std::size_t>(caller)] = program.run();
      } catch (const std::exception&) {  // a run that went another way than the script
        exitCodes[static_cast<std::size_t>(caller)] = -2;
      }
      // What the save box said, before the quit box covered it.
      for (const auto& frame : backend.frames()) {
        const std::string row = textAt(frame.screen, 14, 21, 23);
        if (row.find("Saved") != std::string::npos)
          toldSaved[static_cast<std::size_t>(caller)] = row;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();

  for (int caller = 0; caller < kCallers; ++caller)
    ASSERT_EQ(exitCodes[caller], 0) << "caller " << caller << "'s run went another way";
  std::set<std::string> ages;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    const std::string name = entry.path().filename().string();
    names.insert(name);
    ASSERT_TRUE(name.ends_with(".APP")) << "left in the directory: " << name;
    const std::string file = directory.read(name);
    ASSERT_TRUE(file.starts_with("NAME: Ann Lee\r\nAGE: ")) << name;
    ASSERT_TRUE(file.ends_with("OTHER ADDRESS: \r\n")) << name << " is not whole";
    ages.insert(file.substr(20, 2));
  }
  EXPECT_EQ(names.size(), std::size_t{kCallers});
  EXPECT_EQ(ages.size(), std::size_t{kCallers}) << "every caller's application kept";
  EXPECT_TRUE(names.contains("Ann0142.APP"));
  EXPECT_TRUE(names.contains("Ann10142.APP"));
  EXPECT_TRUE(names.contains("An150142.APP"));
  const auto toldOnce = [&toldSaved](std::string_view text) {
    return std::count_if(toldSaved.begin(), toldSaved.end(), [text](const std::string& told) {
      return told.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(toldOnce("File Saved..."), 1) << "the one that got the name";
  EXPECT_EQ(toldOnce("Saved as Ann10142.APP"), 1) << "another, told the name it got";
  for (int caller = 0; caller < kCallers; ++caller) {
    EXPECT_NE(toldSaved[caller].find("Saved"), std::string::npos) << "caller " << caller;
  }
}

}  // namespace
