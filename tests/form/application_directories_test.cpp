// SPDX-License-Identifier: MIT
// Loading and saving in the directories an operator may be in: one that cannot be listed
// above the current one, and one so large that reading it takes a while.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "form/program.h"
#include "platform/pc_keys.h"
#include "support/application_prefixes.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::headless::HeadlessBackend;
using testing_support::HeadlessRun;
using testing_support::TempDir;
using testing_support::textAt;

#ifndef _WIN32  // a directory's rights on Windows are in access lists, not in permission bits

// An application file as the program writes it: Jane Smith, phone ending in 0123.
std::string applicationOfJane() {
  const auto& prefixes = testing_support::kApplicationPrefixes;
  std::string file;
  for (int line = 0; line < 22; ++line) {
    std::string value = line == 6 ? "" : "v" + std::to_string(line);
    if (line == 0) value = "Jane Smith";
    if (line == 3) value = "1-555-010-0123";
    file += prefixes[line] + value + "\r\n";
  }
  return file;
}

std::set<std::string> filesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// --- Below a directory that may be searched but not listed ---------------------------------

[[noreturn]] void exitWith(const std::vector<std::string>& failures) {
  for (const auto& f : failures) std::fprintf(stderr, "%s\n", f.c_str());
  _exit(failures.empty() ? 0 : 1);
}

// The current directory lies below a parent that may be searched but not listed, whose long
// name the pick list's path shows as an alias. The one file there loads through the path the
// pick list returns, and the save writes the new file beside it.
void loadAndSaveAsAnOrdinaryUser(const fs::path& forms) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
    exitWith({"cannot drop root"});
  if (DIR* listing = ::opendir(forms.parent_path().c_str())) {
    ::closedir(listing);
    exitWith({"the parent can still be listed"});
  }
  std::vector<std::string> failures;
  HeadlessBackend backend;
  form::Program program(backend, forms);
  backend.type("c");
  backend.type("c");
  backend.type(keys::kCtrlF5);  // the only file: it loads at once
  backend.type(keys::kCtrlF10);
  backend.type("y");
  backend.type("n");
  backend.type(keys::kCtrlF10);
  backend.type("n");
  backend.type("y");
  backend.type("c");
  backend.type("c");
  try {
    if (program.run() != 0) failures.push_back("the run did not end with 0");
  } catch (const std::exception& error) {
    failures.push_back(std::string("the run stopped: ") + error.what());
  }
  exitWith(failures);
}

TEST(ApplicationDirectoriesDeathTest, LoadAndSaveWorkBelowAParentThatCannotBeListed) {
  // Forked without a new start, so that the scratch directory made here is the child's, and
  // removed here once the child, which may no longer remove it, has ended.
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir scratch;
  const fs::path locked = scratch.path() / "Locked parent";
  const fs::path forms = locked / "forms";
  const std::string jane = applicationOfJane();
  scratch.write("Locked parent/forms/JSmith.app", jane);
  using fs::perms;
  fs::permissions(scratch.path(), perms::owner_all | perms::others_read | perms::others_exec);
  fs::permissions(forms, perms::all);
  // 0711 keeps the listing from others, whom the child becomes when run as root; the owner
  // is kept from it by taking away the owner's own read permission.
  fs::permissions(locked,
                  (geteuid() == 0 ? perms::owner_all : perms::owner_write | perms::owner_exec) |
                      perms::group_exec | perms::others_exec);

  EXPECT_EXIT(loadAndSaveAsAnOrdinaryUser(forms), ::testing::ExitedWithCode(0), "");

  EXPECT_EQ(filesIn(forms), (std::set<std::string>{"JSmith.app", "Jane0123.APP"}));
  EXPECT_EQ(scratch.read("Locked parent/forms/Jane0123.APP"), jane);
}

#else

TEST(ApplicationDirectoriesDeathTest, LoadAndSaveWorkBelowAParentThatCannotBeListed) {
  GTEST_SKIP() << "needs a directory that may be searched but not listed, and a second user";
}

#endif

// --- A termination request while a large directory is read ---------------------------------

// Ctrl F5 in a directory of many long names, then Esc on the list.
void scriptLoadAndCancel(HeadlessRun& run) {
  testing_support::passOpening(run);
  run.backend.type(keys::kCtrlF5);
  run.backend.type(keys::kEsc);
  testing_support::quitWithoutSaving(run);
}

void makeApplications(const TempDir& directory, int count) {
  for (int i = 0; i < count; ++i)
    directory.write("Application " + std::to_string(100000 + i) + ".app", "x");
}

bool listShown(const HeadlessBackend& backend) {
  for (const auto& screen : backend.idleScreens())
    if (textAt(screen, 7, 14, 8) == "APPLIC~1") return true;
  return false;
}

// The scan asks at every entry whether to end, while the directory is read, its names worked
// out and matched: a request at any point of it ends the run there, before the list is shown.
TEST(LoadApplication, ATerminationRequestDuringTheScanEndsTheRunBeforeTheList) {
  constexpr int kFiles = 2000;
  std::size_t checks = 0;
  {
    HeadlessRun run;
    makeApplications(run.directory, kFiles);
    scriptLoadAndCancel(run);
    ASSERT_EQ(run.run(), 0);
    ASSERT_TRUE(listShown(run.backend));
    checks = run.backend.shutdownChecks();
  }
  ASSERT_GE(checks, 3u * kFiles) << "every entry is checked as it is read, named and matched";
  // The scratch directory's parent is read too, and other tests make and remove entries there
  // meanwhile: the last points keep clear of the very end of the count.
  for (const std::size_t at :
       {std::size_t{1}, checks / 3, checks / 2, checks - kFiles, checks - 100}) {
    HeadlessRun run;
    makeApplications(run.directory, kFiles);
    scriptLoadAndCancel(run);
    run.backend.terminateAtCheck(at);
    EXPECT_THROW(run.run(), platform::Shutdown) << "request at check " << at;
    EXPECT_EQ(run.backend.shutdownChecks(), at);
    EXPECT_FALSE(listShown(run.backend)) << "request at check " << at;
  }
}

}  // namespace
