// SPDX-License-Identifier: MIT
// The directory test and change that the pick list moves with: what IsDirectory answers, the
// trailing backslash it takes off the caller's text, and that it leaves the current directory
// where it was; ChangeDirectory making a path current.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pick_list/picker_rig.h"

namespace {

using pick_list_testing::expand;
using pick_list_testing::PickerRig;

TEST(IsDirectory, AnswersAndTakesOffABackslashOnlyFromPathsLongerThanThree) {
  const struct {
    const char* path;
    bool answer;
    const char* pathAfter;
  } cases[] = {
      {"sub", true, "sub"},
      {"sub\\", true, "sub"},
      {"SUB\\", true, "SUB"},
      {"@\\sub\\", true, "@\\sub"},
      // Three characters keep their backslash: a root such as C:\ must stay a root.
      {"ab\\", true, "ab\\"},
      {"C:\\", true, "C:\\"},
      {"nosuch\\", false, "nosuch"},
      {"a.app", false, "a.app"},
      {"A:\\", false, "A:\\"},
      {"A:\\DATA\\", false, "A:\\DATA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PickerRig rig;
    std::filesystem::create_directories(rig.dir.path() / "sub");
    std::filesystem::create_directories(rig.dir.path() / "ab");
    rig.dir.write("a.app", "");
    const std::string here = rig.currentDirectory();
    std::string path = expand(c.path, rig.location());

    EXPECT_EQ(rig.picker.IsDirectory(path), c.answer);

    EXPECT_EQ(path, expand(c.pathAfter, rig.location()));
    EXPECT_EQ(rig.currentDirectory(), here);
  }
}

TEST(ChangeDirectory, MakesThePathCurrentAndTheLocationBringsItBack) {
  PickerRig rig;
  std::filesystem::create_directories(rig.dir.path() / "sub");
  const std::string location = rig.location();

  rig.picker.ChangeDirectory("sub");
  EXPECT_EQ(rig.location(), location + "\\SUB");
  // With the drive letter in lower case, as a caller may write it.
  rig.picker.ChangeDirectory("c" + location.substr(1));
  EXPECT_EQ(rig.location(), location);
}

}  // namespace
