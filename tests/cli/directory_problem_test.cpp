// SPDX-License-Identifier: MIT
// What is wrong with a DIRECTORY given on the command line, said before anything starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "cli/command_line.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// A scratch directory of the test's own, removed with what it holds.
struct Scratch {
  Scratch() {
    std::random_device random;
    const fs::path base = ::testing::TempDir();
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
      const fs::path candidate = base / ("nodeapp-cli-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(candidate, error)) path = candidate;
    }
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  fs::path path;
};

TEST(DirectoryProblem, NamesWhatIsWrongAndAcceptsADirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "makes symbolic links, which Windows lets only administrators make";
#endif
  Scratch scratch;
  ASSERT_FALSE(scratch.path.empty());
  fs::create_directory(scratch.path / "forms");
  std::ofstream(scratch.path / "notes.txt") << "not a directory\n";
  // A link that leads to itself: its status cannot be told, for another reason than that
  // nothing is there.
  fs::create_directory_symlink(scratch.path / "loop", scratch.path / "loop");
  fs::create_directory_symlink(scratch.path / "forms", scratch.path / "link");

  const auto quoted = [&](const char* name) { return "'" + (scratch.path / name).string() + "'"; };
  const struct {
    const char* name;
    std::optional<std::string> problem;
  } cases[] = {
      {"forms", std::nullopt},
      {"link", std::nullopt},
      {"gone", "no such directory: " + quoted("gone")},
      {"notes.txt", "not a directory: " + quoted("notes.txt")},
      {"loop",
       "cannot use " + quoted("loop") + " as the directory: Too many levels of symbolic links"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(directoryProblem(scratch.path / c.name), c.problem) << c.name;
}

}  // namespace
}  // namespace cli
