// SPDX-License-Identifier: MIT
// PickFile on real directories: what it returns, what it complains about, and that it always
// comes back to where it started.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "pick_list/picker_rig.h"
#include "platform/mouse_driver.h"
#include "support/screen_compare.h"

namespace {

using pick_list_testing::expand;
using pick_list_testing::kEnter;
using pick_list_testing::PickerRig;
using platform::MouseReport;
using platform::headless::HeadlessOptions;

// The name after the last backslash filled out with blanks to 12 characters, as listed.
std::string padded(std::string path) {
  const std::size_t name = path.rfind('\\') + 1;
  path.resize(name + 12, ' ');
  return path;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct DirectCase {
  const char* name;
  std::vector<const char*> files;  // host paths below the scratch directory
  const char* pattern;
  const char* result;
  const char* opens;  // the host file that the result names
  friend void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }
};

class PickFileDirect : public ::testing::TestWithParam<DirectCase> {};

// One matching file: no list, its path at once, and the path opens that very file.
TEST_P(PickFileDirect, ReturnsTheOnlyMatchWithoutAList) {
  const DirectCase& c = GetParam();
  PickerRig rig;
  for (const char* file : c.files) rig.dir.write(file, file);
  const std::string here = rig.currentDirectory();

  const std::string result = rig.picker.PickFile(expand(c.pattern, rig.location()));

  EXPECT_EQ(result, padded(expand(c.result, rig.location())));
  EXPECT_TRUE(rig.backend.idleScreens().empty());
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  EXPECT_EQ(rig.currentDirectory(), here);
  EXPECT_EQ(contents(rig.dos.hostPath(result)), c.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickFileDirect,
    ::testing::Values(
        DirectCase{"EmptyPatternMeansEveryFile", {"only.txt"}, "", "@\\ONLY.TXT", "only.txt"},
        DirectCase{"OneOfTwo", {"a.app", "b.txt"}, "*.app", "@\\A.APP", "a.app"},
        DirectCase{"DirectoryNamed", {"sub/x.txt"}, "sub", "SUB\\X.TXT", "sub/x.txt"},
        DirectCase{"DirectoryWithBackslash", {"sub/x.txt"}, "sub\\", "SUB\\X.TXT", "sub/x.txt"},
        DirectCase{"AbsoluteDirectory", {"sub/x.txt"}, "@\\SUB", "@\\SUB\\X.TXT", "sub/x.txt"},
        DirectCase{"PatternInADirectory",
                   {"sub/x.app", "sub/y.txt", "z.app"},
                   "sub\\*.APP",
                   "SUB\\X.APP",
                   "sub/x.app"},
        DirectCase{"MixedCaseHostNames",
                   {"Forms/JSmith.app"},
                   "forms\\*.app",
                   "FORMS\\JSMITH.APP",
                   "Forms/JSmith.app"},
        DirectCase{"NameWithoutExtension", {"readme"}, "*.*", "@\\README", "readme"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickFile, FifosAndDirectoriesAreNeverListed) {
  PickerRig rig;
  rig.dir.write("a.app", "the file");
  std::filesystem::create_directory(rig.dir.path() / "c.app");
#ifndef _WIN32  // Windows has no FIFO to put in a directory
  ASSERT_EQ(mkfifo((rig.dir.path() / "b.app").c_str(), 0600), 0);
#endif
  const std::string result = rig.picker.PickFile("*.app");
  EXPECT_EQ(result, padded(rig.location() + "\\A.APP"));
  EXPECT_TRUE(rig.backend.idleScreens().empty());
}

TEST(PickFile, ALongHostNameIsOfferedUnderItsAliasAndOpens) {
  PickerRig rig;
  rig.dir.write("applicationform.app", "long");
  const std::string result = rig.picker.PickFile("*.app");
  const std::string prefix = rig.location() + "\\";
  ASSERT_EQ(result.substr(0, prefix.size()), prefix);
  const std::string name = result.substr(prefix.size());
  ASSERT_EQ(name.size(), 12u);
  EXPECT_TRUE(pick_list::FilePicker::IsLegalFileName(name.substr(0, name.find(' ')))) << name;
  EXPECT_EQ(contents(rig.dos.hostPath(result)), "long");
}

struct FaultCase {
  const char* name;
  std::vector<const char*> files;
  const char* pattern;
  const char* message;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class PickFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PickFileFault, ShowsTheMessageAtRow9AndReturnsNothing) {
  const FaultCase& c = GetParam();
  PickerRig rig;
  for (const char* file : c.files) rig.dir.write(file, file);
  const std::string here = rig.currentDirectory();
  rig.backend.type(kEnter);

  EXPECT_EQ(rig.picker.PickFile(expand(c.pattern, rig.location())), "");

  ASSERT_EQ(rig.backend.idleScreens().size(), 1u);
  const platform::ScreenPage& shown = rig.backend.idleScreens()[0];
  // The message line of the box, box row 3 from column 20: the text, then blanks.
  std::string text, attributes, expectedAttributes;
  for (int i = 0; i < 40; ++i) {
    text += static_cast<char>(shown.character(10, 19 + i));
    attributes += static_cast<char>(shown.attribute(10, 19 + i));
  }
  std::string expectedText = c.message;
  expectedAttributes.assign(expectedText.size(), '\x4F');
  expectedText.resize(40, ' ');
  expectedAttributes.resize(40, '\x4E');
  EXPECT_EQ(text, expectedText);
  EXPECT_EQ(attributes, expectedAttributes);
  EXPECT_EQ(shown.character(8, 14), 0xC9);  // the box's corner on row 9
  EXPECT_EQ(rig.backend.beeps(), 1);
  EXPECT_EQ(rig.backend.mouseSwitches(), 2);  // the box was offered the mouse
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
  EXPECT_EQ(rig.currentDirectory(), here);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickFileFault,
    ::testing::Values(
        FaultCase{"DriveA", {}, "A:", "Illegal drive or directory!"},
        FaultCase{"DriveAWithPattern", {}, "A:X*.APP", "Illegal drive or directory!"},
        FaultCase{"MissingDirectory", {"a.app"}, "nosuch\\*.app", "Illegal drive or directory!"},
        FaultCase{
            "MissingAbsoluteDirectory", {}, "@\\NOSUCH\\X\\*.*", "Illegal drive or directory!"},
        FaultCase{"NineCharacters", {"a.app"}, "ABCDEFGHI", "Not a legal filename!"},
        FaultCase{"FourAfterTheDot", {"a.app"}, "A.TEXT", "Not a legal filename!"},
        FaultCase{"DotAtTen", {"sub/a.app"}, "sub\\ABCDEFGHI.A", "Not a legal filename!"},
        FaultCase{"ForbiddenCharacter", {"a.app"}, "A+B.APP", "Not a legal filename!"},
        FaultCase{"NothingMatches", {"a.txt"}, "*.app", "No match found!"},
        FaultCase{"OnlyADirectoryMatches", {"x.app/inner.txt"}, "*.app", "No match found!"},
        FaultCase{"MissingDirectoryWithBackslash", {"a.app"}, "nosuch\\", "No match found!"},
        FaultCase{"MissingAbsoluteWithBackslash", {"a.app"}, "@\\NOSUCH\\", "No match found!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickFile, ItsMessageAnswersAClickOnOkay) {
  PickerRig rig;
  rig.backend.mouse(MouseReport{38, 13, 1});  // box at row 9: Okay on 0-based row 13
  rig.backend.mouse(MouseReport{38, 13, 0});
  EXPECT_EQ(rig.picker.PickFile("*.app"), "");
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
  EXPECT_SCREEN_EQ(rig.pc.video(), rig.before);
}

TEST(PickFile, WithoutAMouseDriverTheMessageTakesEnterAlone) {
  PickerRig rig(HeadlessOptions{.mouse = false});
  rig.backend.mouse(MouseReport{38, 13, 1});
  rig.backend.mouse(MouseReport{38, 13, 0});
  rig.backend.type(kEnter);
  EXPECT_EQ(rig.picker.PickFile("*.app"), "");
  EXPECT_EQ(rig.backend.stepsLeft(), 0u);
  EXPECT_EQ(rig.backend.mouseSwitches(), 0);
}

// The pick list reads every directory it goes through once: the ancestors to show where it is
// and the current directory to search it; going back to where it started reads none.
TEST(PickFile, ReadsEachDirectoryOnce) {
  PickerRig rig;
  for (const char* file : {"one.app", "Application of Jane.app", "two.app"})
    rig.dir.write(file, "x");
  platform::Dos reference(rig.dir.path());
  std::string text(64, ' ');
  reference.GetDirectory(0, text);
  const std::size_t ancestors = reference.work().directoriesRead;
  rig.backend.type({pick_list_testing::kEsc});

  EXPECT_EQ(rig.picker.PickFile("*.app"), "");
  EXPECT_EQ(rig.dos.work().directoriesRead, ancestors + 1);
}

// Nothing read is held while the operator looks at a message or the list: the listings of the
// directories gone through (a large one holds megabytes) and the search are let go first.
TEST(PickFile, HoldsNothingReadWhileTheOperatorLooks) {
  const struct {
    const char* what;
    const char* pattern;
  } cases[] = {
      {"a directory that is not there", "nosuch\\*.app"},
      {"no match", "*.txt"},
      {"the list", "*.app"},
  };
  for (const auto& c : cases) {
    PickerRig rig;
    for (const char* file : {"Application of Jane.app", "Application of John.app"})
      rig.dir.write(file, "x");
    rig.backend.type(kEnter);
    int looks = 0;
    rig.backend.whenIdle([&] {
      ++looks;
      EXPECT_EQ(rig.dos.listingsKept(), 0u) << c.what;
      EXPECT_FALSE(rig.dos.searchOpen()) << c.what;
    });
    rig.picker.PickFile(c.pattern);
    EXPECT_EQ(looks, 1) << c.what;
  }
}

}  // namespace
