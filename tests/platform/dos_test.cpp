// SPDX-License-Identifier: MIT
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_error.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::Dos;
using platform::FileError;
using testing_support::TempDir;

// The text GetDirectory wrote, up to its character 0.
std::string DirectoryOf(const Dos& dos, int drive = 0) {
  std::string text(64, ' ');
  dos.GetDirectory(drive, text);
  return text.substr(0, text.find('\0'));
}

// "C:\" and the current directory: the place PickFile remembers and returns to.
std::string LocationOf(const Dos& dos) {
  return "C:\\" + DirectoryOf(dos);
}

// Every name a search for `pattern` gives, in order.
std::vector<std::string> Search(Dos& dos, std::string_view pattern) {
  std::vector<std::string> names;
  std::string name(12, ' ');
  dos.FindFirst(0, pattern, name);
  while (name != std::string(12, ' ')) {
    names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    dos.FindNext(name);
  }
  dos.EndSearch();
  return names;
}

struct DosTest : ::testing::Test {
  TempDir scratch;
  Dos dos{scratch.path()};
  fs::path current() const { return dos.hostPath("."); }
};

TEST_F(DosTest, TheOnlyDriveIsC) {
#ifdef _WIN32
  GTEST_SKIP() << "one drive C: at / is the POSIX build's; Windows has its own drives";
#endif
  EXPECT_EQ(dos.GetDrive(), 2);
  dos.SelectDrive(0);
  EXPECT_EQ(dos.GetDrive(), 2);
  EXPECT_FALSE(dos.SetDirectory("A:\\"));
  EXPECT_FALSE(dos.SetDirectory("d:"));
  EXPECT_EQ(current(), scratch.path());
  EXPECT_TRUE(dos.SetDirectory("c:\\"));
  EXPECT_EQ(current(), fs::path("/"));
}

TEST_F(DosTest, DirectoryOfTheRootIsEmpty) {
  Dos root{"/"};
  std::string text(70, ' ');
  root.GetDirectory(0, text);
  EXPECT_EQ(text, std::string(1, '\0') + std::string(69, ' '));
}

TEST_F(DosTest, DirectoryShowsUpperCaseShortNamesWithoutDriveOrLeadingBackslash) {
  fs::create_directories(scratch.path() / "Forms" / "Applications of 1994");
  ASSERT_TRUE(dos.SetDirectory("forms\\applications of 1994"));
  std::string text(64, '#');
  dos.GetDirectory(0, text);
  const std::string shown = text.substr(0, text.find('\0'));
  EXPECT_NE(shown.front(), '\\');
  EXPECT_EQ(shown.substr(shown.size() - 15), "\\FORMS\\APPLIC~1") << shown;
  EXPECT_EQ(text.substr(shown.size() + 1), std::string(64 - shown.size() - 1, '#'));
  EXPECT_EQ(DirectoryOf(dos, 3), shown);  // drive 3 is C, named
  // What it shows leads back to the same directory, as PickFile relies on.
  ASSERT_TRUE(dos.SetDirectory("C:\\"));
  ASSERT_TRUE(dos.SetDirectory("C:\\" + shown));
  EXPECT_EQ(current(), scratch.path() / "Forms" / "Applications of 1994");
}

TEST_F(DosTest, DirectoryTextTooShortOrOtherDriveLeftAlone) {
  std::string shortText(63, ' ');
  dos.GetDirectory(0, shortText);
  EXPECT_EQ(shortText, std::string(63, ' '));
  for (int drive : {1, 2, 4}) {
    std::string text(64, ' ');
    dos.GetDirectory(drive, text);
    EXPECT_EQ(text, std::string(64, ' ')) << "drive " << drive;
  }
}

TEST_F(DosTest, DeepDirectoryIsShownWholeAndLeadsBack) {
  fs::path deep = scratch.path();
  for (int i = 0; i < 8; ++i) deep /= "LEVEL00" + std::to_string(i);
  fs::create_directories(deep);
  ASSERT_TRUE(dos.SetDirectory(deep.string()));
  std::string text(64, ' ');
  dos.GetDirectory(0, text);
  const auto end = text.find('\0');
  ASSERT_NE(end, std::string::npos);
  EXPECT_GT(end, 63u);
  EXPECT_EQ(text.substr(end - 17, 17), "LEVEL006\\LEVEL007");
  ASSERT_TRUE(dos.SetDirectory("C:\\"));
  ASSERT_TRUE(dos.SetDirectory("C:\\" + text.substr(0, end)));
  EXPECT_EQ(current(), deep);
}

TEST_F(DosTest, SetDirectoryResolvesAsDos) {
  fs::create_directories(scratch.path() / "Forms" / "sub");
  fs::create_directories(scratch.path() / "Long directory name");
  scratch.write("Forms/file.txt", "x");
  // "@" stands for the scratch directory's own DOS path, as the machine of the case names it:
  // the short alias of a long host name is the machine's own, and other tests may be making
  // and removing directories beside the scratch directory meanwhile.
  struct Case {
    std::string start;  // relative to the scratch directory
    std::string path;
    bool succeeds;
    std::string after;  // relative to the scratch directory
  };
  const std::vector<Case> cases = {
      {".", "Forms", true, "Forms"},
      {".", "FORMS", true, "Forms"},
      {".", "forms\\SUB", true, "Forms/sub"},
      {".", "forms/sub", true, "Forms/sub"},
      {".", ".\\FORMS\\.\\SUB\\..", true, "Forms"},
      {".", "FORMS  ", true, "Forms"},
      {".", "c:FORMS", true, "Forms"},
      {".", "@\\FORMS\\SUB", true, "Forms/sub"},
      {".", "LONGDI~1", true, "Long directory name"},
      {".", "long DIRECTORY name", true, "Long directory name"},
      {"Forms/sub", "..", true, "Forms"},
      {"Forms/sub", "..\\..", true, "."},
      {"Forms/sub", "C:..", true, "Forms"},
      {"Forms", "", false, "Forms"},
      {"Forms", "NOSUCH", false, "Forms"},
      {"Forms", "FILE.TXT", false, "Forms"},
      {"Forms", "SUB\\NOSUCH", false, "Forms"},
      {"Forms", "A:\\", false, "Forms"},
      {"Forms", "B:SUB", false, "Forms"},
  };
  for (const auto& c : cases) {
    Dos machine{scratch.path() / c.start};
    std::string path = c.path;
    if (path.starts_with('@')) path.replace(0, 1, LocationOf(machine));
    EXPECT_EQ(machine.SetDirectory(path), c.succeeds) << path;
    EXPECT_EQ(machine.hostPath("."), c.after == "." ? scratch.path() : scratch.path() / c.after)
        << c.path;
  }
}

TEST_F(DosTest, ParentOfTheRootFails) {
  const fs::path top = scratch.path().root_path();
  Dos root{top};
  EXPECT_FALSE(root.SetDirectory(".."));
  EXPECT_EQ(root.hostPath("."), top);
}

TEST_F(DosTest, ProcessWorkingDirectoryIsNeverChanged) {
  const fs::path before = fs::current_path();
  fs::create_directories(scratch.path() / "SUB");
  ASSERT_TRUE(dos.SetDirectory("SUB"));
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(Dos().hostPath("."), before);
}

struct SearchTest : DosTest {
  void SetUp() override {
    for (const char* file : {"JSMITH.APP", "jdoe.app", "Anna.App", "AB.APP", "A.APP", "XA.APX",
                             "XB.AP", "README", "notes.txt", "QX1.APP"})
      scratch.write(file, "x");
  }
};

TEST_F(SearchTest, PatternsFollowTheEightThreeWildcardRules) {
  using Names = std::vector<std::string>;
  const struct {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.APP", {"A.APP", "AB.APP", "ANNA.APP", "JDOE.APP", "JSMITH.APP", "QX1.APP"}},
      {"*.app", {"A.APP", "AB.APP", "ANNA.APP", "JDOE.APP", "JSMITH.APP", "QX1.APP"}},
      {"*.*",
       {"A.APP", "AB.APP", "ANNA.APP", "JDOE.APP", "JSMITH.APP", "NOTES.TXT", "QX1.APP", "README",
        "XA.APX", "XB.AP"}},
      {"*", {"README"}},  // as DOS: no extension given, none matched
      {"*.", {"README"}},
      {"?X*.AP?", {"QX1.APP"}},
      {"X?.AP?", {"XA.APX", "XB.AP"}},  // "?" also matches the blank that fills a part
      {"A?.APP", {"A.APP", "AB.APP"}},
      {"J*X.APP", {"JDOE.APP", "JSMITH.APP"}},  // what follows "*" is disregarded
      {"jsmith.APP", {"JSMITH.APP"}},
      {"JSMITH.APPX", {"JSMITH.APP"}},  // an extension is cut to three
      {"*.T*", {"NOTES.TXT"}},
      {"*.APP  ", {"A.APP", "AB.APP", "ANNA.APP", "JDOE.APP", "JSMITH.APP", "QX1.APP"}},
      {"NOSUCH.*", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Search(dos, c.pattern), c.names) << c.pattern;
}

TEST_F(SearchTest, PatternMayNameItsDirectory) {
  scratch.write("Forms/X1.APP", "x");
  scratch.write("Forms/Y1.APP", "x");
  const std::string here = LocationOf(dos);
  using Names = std::vector<std::string>;
  EXPECT_EQ(Search(dos, here + "\\FORMS\\X*.APP"), Names{"X1.APP"});
  EXPECT_EQ(Search(dos, "forms\\*.APP"), (Names{"X1.APP", "Y1.APP"}));
  EXPECT_EQ(Search(dos, "c:forms/*.APP"), (Names{"X1.APP", "Y1.APP"}));
  EXPECT_EQ(Search(dos, "C:" + here.substr(2) + "\\JS*.*"), Names{"JSMITH.APP"});
  EXPECT_EQ(Search(dos, "NOSUCH\\*.*"), Names{});
  EXPECT_EQ(Search(dos, "A:\\*.*"), Names{});
  EXPECT_EQ(Search(dos, "FORMS\\"), Names{});
  EXPECT_EQ(Search(dos, "C:J*.APP"), (Names{"JDOE.APP", "JSMITH.APP"}));  // a bare drive
  ASSERT_TRUE(dos.SetDirectory("FORMS"));
  EXPECT_EQ(Search(dos, "..\\J*.APP"), (Names{"JDOE.APP", "JSMITH.APP"}));
}

TEST_F(DosTest, OnlyOrdinaryFilesAreListed) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and the links this lists are POSIX files";
#else
  scratch.write("PLAIN.APP", "x");
  const auto readOnly = scratch.write("RDONLY.APP", "x");
  fs::permissions(readOnly, fs::perms::owner_read);
  scratch.write(".hidden.app", "x");
  scratch.write(".APP", "x");
  fs::create_directory(scratch.path() / "X.APP");
  ASSERT_EQ(::mkfifo((scratch.path() / "FIFO.APP").c_str(), 0600), 0);
  fs::create_directory_symlink(scratch.path() / "X.APP", scratch.path() / "DIRLINK.APP");
  fs::create_symlink(scratch.path() / "PLAIN.APP", scratch.path() / "LINK.APP");
  fs::create_symlink(scratch.path() / "NOSUCH", scratch.path() / "BROKEN.APP");
  EXPECT_EQ(Search(dos, "*.APP"),
            (std::vector<std::string>{"LINK.APP", "PLAIN.APP", "RDONLY.APP"}));
#endif
}

TEST_F(DosTest, LongHostNamesAppearUnderAliasesThatOpenThem) {
  scratch.write("Application of Jane.app", "jane");
  scratch.write("Application of John.app", "john");
  scratch.write("my.form.app", "dots");
  scratch.write("SHORT.APP", "short");
  using Names = std::vector<std::string>;
  EXPECT_EQ(Search(dos, "*.APP"),
            (Names{"APPLIC~1.APP", "APPLIC~2.APP", "MYFORM~1.APP", "SHORT.APP"}));
  EXPECT_EQ(dos.hostPath("APPLIC~1.APP"), scratch.path() / "Application of Jane.app");
  EXPECT_EQ(dos.hostPath("applic~2.app  "), scratch.path() / "Application of John.app");
  EXPECT_EQ(dos.hostPath("MYFORM~1.APP"), scratch.path() / "my.form.app");
  EXPECT_EQ(dos.hostPath("application OF jane.APP"), scratch.path() / "Application of Jane.app");
}

TEST_F(DosTest, AShownAliasKeepsItsFileWhileOthersComeAndGo) {
  scratch.write("Long name B.app", "b");
  using Names = std::vector<std::string>;
  EXPECT_EQ(Search(dos, "*.APP"), Names{"LONGNA~1.APP"});
  // Sorting before it, the new file would take "~1" from a machine that never showed it.
  scratch.write("Long name A.app", "a");
  EXPECT_EQ(Search(dos, "*.APP"), (Names{"LONGNA~1.APP", "LONGNA~2.APP"}));
  EXPECT_EQ(dos.hostPath("LONGNA~1.APP"), scratch.path() / "Long name B.app");
  EXPECT_EQ(Dos(scratch.path()).hostPath("LONGNA~1.APP"), scratch.path() / "Long name A.app");

  // The same for a directory that the pick list leaves and comes back to by its shown name.
  fs::create_directories(scratch.path() / "Long directory B");
  ASSERT_TRUE(dos.SetDirectory("Long directory B"));
  const std::string location = LocationOf(dos);
  fs::create_directories(scratch.path() / "Long directory A");
  ASSERT_TRUE(dos.SetDirectory("C:\\"));
  ASSERT_TRUE(dos.SetDirectory(location));
  EXPECT_EQ(current(), scratch.path() / "Long directory B");
}

// "." and ".." are no entries of their own: they take no alias numbers from the names that are
// not 8.3 names.
TEST_F(DosTest, TheFirstAliasGoesToTheFirstEntryThatNeedsOne) {
  scratch.write("=", "x");
  EXPECT_EQ(Search(dos, "*"), std::vector<std::string>{"_~1"});
  EXPECT_EQ(dos.hostPath("_~1"), scratch.path() / "=");
}

TEST_F(DosTest, NamesEqualButForCaseKeepDistinctNames) {
#ifdef _WIN32
  GTEST_SKIP() << "names equal but for case are one name on Windows";
#endif
  scratch.write("FORM.APP", "upper");
  scratch.write("form.app", "lower");
  using Names = std::vector<std::string>;
  EXPECT_EQ(Search(dos, "*.APP"), (Names{"FORM.APP", "FORM~1.APP"}));
  EXPECT_EQ(dos.hostPath("FORM.APP"), scratch.path() / "FORM.APP");
  EXPECT_EQ(dos.hostPath("FORM~1.APP"), scratch.path() / "form.app");
  EXPECT_EQ(dos.hostPath("form.app"), scratch.path() / "form.app");  // the exact name first
}

TEST_F(DosTest, NameTextRules) {
  scratch.write("ONE.APP", "x");
  scratch.write("TWO.APP", "x");
  std::string tooShort(11, '#');
  dos.FindFirst(0, "*.APP", tooShort);
  EXPECT_EQ(tooShort, std::string(11, '#'));
  dos.FindNext(tooShort);
  EXPECT_EQ(tooShort, std::string(11, '#'));

  std::string name(14, '#');
  dos.FindFirst(0, "*.APP", name);
  EXPECT_EQ(name, "ONE.APP       ");
  dos.FindNext(name);
  EXPECT_EQ(name, "TWO.APP       ");
  dos.FindNext(name);
  EXPECT_EQ(name, std::string(14, ' '));
  dos.FindNext(name);
  EXPECT_EQ(name, std::string(14, ' '));

  dos.FindFirst(0, "*.APP", name);
  dos.EndSearch();
  name.assign(12, '#');
  dos.FindNext(name);  // no search open any more
  EXPECT_EQ(name, std::string(12, ' '));
  dos.EndSearch();  // nothing open: nothing done
}

TEST_F(DosTest, HostPathResolvesDirectoriesAndKeepsNewNames) {
  scratch.write("Forms/JSmith.app", "x");
  const fs::path forms = scratch.path() / "Forms";
  EXPECT_EQ(dos.hostPath("FORMS\\JSMITH.APP  "), forms / "JSmith.app");
  EXPECT_EQ(dos.hostPath(LocationOf(dos) + "\\FORMS\\NEW.APP  "), forms / "NEW.APP");
  EXPECT_EQ(dos.hostPath("forms\\"), forms);
  EXPECT_EQ(dos.hostPath("FORMS\\.."), scratch.path());
  for (const char* bad : {"NOSUCH\\X.APP", "FORMS\\JSMITH.APP\\X", "A:X.APP", "B:\\FORMS\\X"}) {
    try {
      dos.hostPath(bad);
      ADD_FAILURE() << bad << " resolved";
    } catch (const FileError& error) {
      EXPECT_STREQ(error.what(), "Path not found") << bad;
    }
  }
  EXPECT_THROW(dos.hostPath(std::string("X\0Y", 3)), FileError);
}

// Only the parent of a name that is not an upper-case 8.3 name is read to show it, each once;
// and what GetDirectory wrote, upper-cased as the pick list returns it, leads back through the
// names walked without reading any directory.
TEST_F(DosTest, DirectoryIsShownReadingEachParentOnceAndLeadsBackReadingNone) {
  const fs::path deep = scratch.path() / "FORMS" / "Long directory" / "sub";
  fs::create_directories(deep);
  Dos reference{scratch.path()};
  DirectoryOf(reference);
  Dos machine{deep};
  const std::string shown = DirectoryOf(machine);
  EXPECT_EQ(shown.substr(shown.size() - 19), "\\FORMS\\LONGDI~1\\SUB");
  // FORMS's own name needs no reading; "Long directory" and "sub" need their parents read.
  EXPECT_EQ(machine.work().directoriesRead, reference.work().directoriesRead + 2);

  const auto before = machine.work().directoriesRead;
  ASSERT_TRUE(machine.SetDirectory("C:\\"));
  ASSERT_TRUE(machine.SetDirectory(platform::upperAscii("C:\\" + shown)));
  EXPECT_EQ(machine.hostPath("."), deep);
  EXPECT_EQ(machine.work().directoriesRead, before);
}

// ".." followed by the name of the directory it came from, typed in another case, leads back
// there, even when the parent holds a directory of that name in yet another case, which comes
// first in byte order. (The same holds where the parent cannot be listed: then the way walked
// is all there is to find the name by.)
TEST_F(DosTest, GoingBackByTheNameWalkedInAnotherCaseReturnsToTheSameDirectory) {
  fs::create_directories(scratch.path() / "My Forms");
  fs::create_directories(scratch.path() / "MY FORMS");
  Dos machine{scratch.path() / "My Forms"};
  ASSERT_TRUE(machine.SetDirectory("..\\my forms"));
  EXPECT_EQ(machine.hostPath("."), scratch.path() / "My Forms");
}

// A directory whose parent cannot be listed (search only) still shows its 8.3 name and is
// found again by it, also as a new file's directory. (Root lists every directory anyway; the
// form's test of loading and saving there runs as an ordinary user.)
TEST_F(DosTest, ADirectoryWalkedThroughIsFoundAgainWhenItsParentCannotBeListed) {
  const fs::path forms = scratch.path() / "locked" / "forms";
  fs::create_directories(forms);
  fs::permissions(scratch.path() / "locked", fs::perms::owner_write | fs::perms::owner_exec);
  Dos machine{forms};
  const std::string shown = DirectoryOf(machine);
  EXPECT_EQ(shown.substr(shown.size() - 13), "\\LOCKED\\FORMS");
  ASSERT_TRUE(machine.SetDirectory("C:\\"));
  EXPECT_TRUE(machine.SetDirectory("C:\\" + shown));
  EXPECT_EQ(machine.hostPath("."), forms);
  EXPECT_EQ(machine.hostPath("C:\\" + shown + "\\NEW.APP"), forms / "NEW.APP");
  fs::permissions(scratch.path() / "locked", fs::perms::owner_all);
}

}  // namespace
