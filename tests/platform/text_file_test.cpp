// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "platform/dos.h"
#include "platform/name_lock.h"
#include "platform/temporary_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using file_testing::ErrorOf;
using file_testing::NamesIn;
using platform::Dos;
using platform::FileError;
using platform::TextFileReader;
using platform::TextFileWriter;
using testing_support::TempDir;

// Runs `body` in a child process (so that a resource limit or a change of user stays there)
// and gives what it returned; `asUser` >= 0 makes the child run as that user and group.
std::string InChild(const std::function<std::string()>& body, int asUser = -1) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string result = "cannot change user";
    if (asUser < 0 ||
        (::setgroups(0, nullptr) == 0 && ::setgid(asUser) == 0 && ::setuid(asUser) == 0))
      result = body();
    [[maybe_unused]] auto written = ::write(pipeEnds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return result;
}

struct TextFileTest : ::testing::Test {
  TempDir scratch;
  Dos dos{scratch.path()};

  void save(std::string_view name, const std::vector<std::string>& lines) {
    TextFileWriter file(dos, name);
    for (const auto& line : lines) file.writeLine(line);
    file.close();
  }
  // Every line of a file, read until "Input past end of file".
  std::vector<std::string> load(std::string_view name) {
    TextFileReader file(dos, name);
    std::vector<std::string> lines;
    for (;;) {
      try {
        lines.push_back(file.readLine());
      } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "Input past end of file");
        EXPECT_TRUE(file.atEnd());
        return lines;
      }
    }
  }
};

// --- writing ---------------------------------------------------------------------------------

TEST_F(TextFileTest, WritesBytesAsTheyAreWithCarriageReturnLineFeed) {
  TextFileWriter file(dos, "JSMI1234.APP");
  file.write("NAME: ");
  file.writeLine("John\x01\xB0\xFF");
  file.writeLine("");
  file.write("AGE: 42");
  file.close();
  file.close();  // a second close does nothing
  EXPECT_EQ(scratch.read("JSMI1234.APP"), "NAME: John\x01\xB0\xFF\r\n\r\nAGE: 42");
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"JSMI1234.APP"});
}

TEST_F(TextFileTest, ALargeFileIsWrittenWhole) {
  std::string expected;
  {
    TextFileWriter file(dos, "BIG.APP");
    for (int i = 0; i < 20000; ++i) {
      const std::string line = "LINE " + std::to_string(i);
      file.writeLine(line);
      expected += line + "\r\n";
    }
    file.close();
  }
  EXPECT_EQ(scratch.read("BIG.APP"), expected);
}

TEST_F(TextFileTest, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
  const auto old = scratch.write("jsmi1234.app", std::string(5000, 'o'));
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  save("JSMI1234.APP  ", {"NEW"});  // the existing file, by its name without regard to case
  EXPECT_EQ(scratch.read("jsmi1234.app"), "NEW\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"jsmi1234.app"});
  EXPECT_EQ(fs::status(old).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFileTest, AReplacedFileIsKeptUnderTheBackupNameWithItsPermissions) {
  const auto save = [&](const std::vector<std::string>& lines) {
    TextFileWriter file(dos, "JANE9999.APP", "JANE9999.BAK");
    for (const auto& line : lines) file.writeLine(line);
    file.close();
  };
  save({"FIRST"});  // nothing replaced: no backup
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"JANE9999.APP"});
  fs::permissions(scratch.path() / "JANE9999.APP", fs::perms::owner_read | fs::perms::owner_write);
  save({"SECOND"});
  save({"THIRD"});
  EXPECT_EQ(scratch.read("JANE9999.APP"), "THIRD\r\n");
  EXPECT_EQ(scratch.read("JANE9999.BAK"), "SECOND\r\n") << "the older backup replaced";
  EXPECT_EQ(fs::status(scratch.path() / "JANE9999.BAK").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"JANE9999.APP", "JANE9999.BAK"}));

  // An existing backup is found by its name without regard to case, like the file itself.
  scratch.write("ann.app", "OLD\r\n");
  scratch.write("ann.bak", "OLDER\r\n");
  TextFileWriter file(dos, "ANN.APP", "ANN.BAK");
  file.writeLine("NEW");
  file.close();
  EXPECT_EQ(scratch.read("ann.app"), "NEW\r\n");
  EXPECT_EQ(scratch.read("ann.bak"), "OLD\r\n");
}

TEST_F(TextFileTest, WhatASaveCutShortLeftIsRemovedByTheNextSaveOfTheNameAndNothingElse) {
  scratch.write("X.APP", "OLD\r\n");
  const std::vector<std::string> stale = {
      ".X.APP.004711.tmp",
      ".x.app.12.tmp",  // the name in another case, a number without leading zeros
  };
  for (const auto& name : stale) scratch.write(name, "half written");
  // A backup cut short before its rename: a second link to the file it was to keep.
  fs::create_hard_link(scratch.path() / "X.APP", scratch.path() / ".X.BAK.000005.tmp");
  const std::vector<std::string> others = {
      ".X.APP.tmp",         ".X.APP.1234567.tmp", ".X.APP.12a.tmp",
      ".Y.APP.000001.tmp",  "X.APP.000001.tmp",   ".X.APP.000001.tmp.old",
      ".XX.APP.000001.tmp", "_X.APP.000001.tmp",  ".X.APP.000001.bak",
  };
  for (const auto& name : others) scratch.write(name, "not ours");
  fs::create_directory(scratch.path() / ".X.APP.000002.tmp");
  fs::create_symlink(scratch.path() / "X.APP", scratch.path() / ".X.APP.000003.tmp");

  // A save of the name under way meanwhile: its temporary file is not stale.
  TextFileWriter underWay(dos, "X.APP", "X.BAK");
  underWay.writeLine("UNDER WAY");
  const std::vector<std::string> before = NamesIn(scratch.path());

  TextFileWriter file(dos, "X.APP", "X.BAK");
  file.writeLine("NEW");
  file.close();
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {".X.APP.000002.tmp", ".X.APP.000003.tmp", "X.APP", "X.BAK"});
  for (const auto& name : before)
    if (name.starts_with(".X.APP.") && std::find(stale.begin(), stale.end(), name) == stale.end() &&
        std::find(expected.begin(), expected.end(), name) == expected.end())
      expected.push_back(name);  // the one under way
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(scratch.path()), expected);
  EXPECT_EQ(expected.size(), others.size() + 5) << "the save under way has one temporary file";
  EXPECT_EQ(scratch.read("X.BAK"), "OLD\r\n");

  underWay.close();  // its file was left alone and still goes in place
  EXPECT_EQ(scratch.read("X.APP"), "UNDER WAY\r\n");
  EXPECT_EQ(scratch.read("X.BAK"), "NEW\r\n");
}

TEST_F(TextFileTest, WriterDestroyedWithoutCloseLeavesNoTrace) {
  scratch.write("KEEP.APP", "old\r\n");
  {
    TextFileWriter file(dos, "KEEP.APP");
    file.writeLine("half written");
    TextFileWriter other(dos, "NEW.APP");
    other.writeLine("never closed");
  }
  EXPECT_EQ(scratch.read("KEEP.APP"), "old\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"KEEP.APP"});
}

TEST_F(TextFileTest, DiskFullKeepsTheOldFileAndLeavesNoTemporary) {
  scratch.write("KEEP.APP", "old\r\n");
  // A small file-size limit stands for a full disk. 1000 lines fill the write buffer and fail
  // while writing; 100 lines fail only when close() writes them out.
  for (const int lines : {1000, 100}) {
    const std::string message = InChild([&] {
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return ErrorOf([&] {
        TextFileWriter file(dos, "KEEP.APP");
        for (int i = 0; i < lines; ++i) file.writeLine(std::string(70, 'x'));
        file.close();
      });
    });
    EXPECT_EQ(message, "Disk full") << lines << " lines";
    EXPECT_EQ(scratch.read("KEEP.APP"), "old\r\n");
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"KEEP.APP"});
  }
}

// Permissions do not refuse root: as root, the refusals are tried as an unprivileged user.
struct PermissionTest : TextFileTest {
  int user = -1;
  void SetUp() override {
    if (::geteuid() == 0) {
      user = 65534;
      fs::permissions(scratch.path(), fs::perms::all);
    }
  }
};

TEST_F(PermissionTest, ReadOnlyDirectoryOrFileRefusesWritingWithPermissionDenied) {
  scratch.write("ro/KEEP.APP", "old\r\n");
  scratch.write("RDONLY.APP", "old\r\n");
  fs::permissions(scratch.path() / "RDONLY.APP",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(scratch.path() / "ro", fs::perms::all, fs::perm_options::remove);
  fs::permissions(scratch.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
  for (const char* name : {"RO\\KEEP.APP", "RO\\NEW.APP", "RDONLY.APP"})
    EXPECT_EQ(InChild([&] { return ErrorOf([&] { save(name, {"new"}); }); }, user),
              "Permission denied")
        << name;
  EXPECT_EQ(scratch.read("ro/KEEP.APP"), "old\r\n");
  EXPECT_EQ(scratch.read("RDONLY.APP"), "old\r\n");
  EXPECT_EQ(NamesIn(scratch.path() / "ro"), std::vector<std::string>{"KEEP.APP"});
}

// A directory that may be written but not listed takes the file; that it cannot be opened to
// flush the rename does not make a finished save a failure.
TEST_F(PermissionTest, DirectoryThatCannotBeListedStillTakesTheFile) {
  fs::create_directory(scratch.path() / "W");
  fs::permissions(scratch.path() / "W", fs::perms::owner_write | fs::perms::owner_exec |
                                            fs::perms::others_write | fs::perms::others_exec);
  EXPECT_EQ(InChild([&] { return ErrorOf([&] { save("W\\NEW.APP", {"new"}); }); }, user), "");
  fs::permissions(scratch.path() / "W", fs::perms::owner_all);
  EXPECT_EQ(scratch.read("W/NEW.APP"), "new\r\n");
  EXPECT_EQ(NamesIn(scratch.path() / "W"), std::vector<std::string>{"NEW.APP"});
}

// A file that may not be hard-linked (an ordinary user's link to another's set-user-ID file,
// where the kernel protects hard links) is kept as a copy.
TEST_F(PermissionTest, AFileThatCannotBeLinkedIsKeptAsACopy) {
  std::ifstream protection("/proc/sys/fs/protected_hardlinks");
  int protectedLinks = 0;
  if (user < 0 || !(protection >> protectedLinks) || protectedLinks != 1)
    GTEST_SKIP() << "needs root and protected hard links";
  const auto old = scratch.write("SETUID.APP", "OLD\r\n");
  fs::permissions(old, static_cast<fs::perms>(04666));
  EXPECT_EQ(InChild(
                [&] {
                  return ErrorOf([&] {
                    TextFileWriter file(dos, "SETUID.APP", "SETUID.BAK");
                    file.writeLine("NEW");
                    file.close();
                  });
                },
                user),
            "");
  EXPECT_EQ(scratch.read("SETUID.APP"), "NEW\r\n");
  EXPECT_EQ(scratch.read("SETUID.BAK"), "OLD\r\n");
  struct stat kept {};
  ASSERT_EQ(::stat((scratch.path() / "SETUID.BAK").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, static_cast<uid_t>(user)) << "a copy, not a link to root's file";
  EXPECT_EQ(kept.st_mode & 07777, 04666u);
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"SETUID.APP", "SETUID.BAK"}));
}

TEST_F(PermissionTest, UnreadableFileIsPermissionDenied) {
  const auto file = scratch.write("SECRET.APP", "x\r\n");
  fs::permissions(file, fs::perms::none);
  EXPECT_EQ(
      InChild([&] { return ErrorOf([&] { TextFileReader reader(dos, "SECRET.APP"); }); }, user),
      "Permission denied");
}

TEST_F(TextFileTest, WriterRefusesWhatIsNoFile) {
  fs::create_directory(scratch.path() / "X.APP");
  ASSERT_EQ(::mkfifo((scratch.path() / "FIFO.APP").c_str(), 0600), 0);
  const struct {
    std::string name, message;
  } cases[] = {
      {"X.APP", "Path/File access error"},
      {"FIFO.APP", "Path/File access error"},
      {"NOSUCH\\A.APP", "Path not found"},
      {"A:A.APP", "Path not found"},
      {"", "Bad file name"},
      {"X.APP\\", "Bad file name"},
      {std::string(300, 'A'), "Bad file name"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { save(c.name, {"x"}); }), c.message) << c.name;
  EXPECT_TRUE(fs::is_directory(scratch.path() / "X.APP"));
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"FIFO.APP", "X.APP"}));
}

TEST_F(TextFileTest, WritingAfterCloseIsRefused) {
  TextFileWriter file(dos, "A.APP");
  file.close();
  EXPECT_EQ(ErrorOf([&] { file.writeLine("late"); }), "Bad file number");
  EXPECT_EQ(scratch.read("A.APP"), "");
}

// --- saves of one name at once, and another user's plants --------------------------------

// A process that saves one name over and over, each time it is told to: it reads a round
// number from its pipe, saves "<tag>-<round>" with the backup, and answers "+" for saved or
// "-" and the message of the failure.
class SavingProcess {
 public:
  SavingProcess(const fs::path& directory, char tag) {
    int orders[2];
    int answers[2];
    if (::pipe(orders) != 0 || ::pipe(answers) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(orders[1]);
      ::close(answers[0]);
      Dos dos(directory);
      int round = 0;
      while (::read(orders[0], &round, sizeof round) == sizeof round) {
        const std::string message = ErrorOf([&] {
          TextFileWriter file(dos, "RACE9999.APP", "RACE9999.BAK");
          file.writeLine(std::string(1, tag) + "-" + std::to_string(round));
          file.close();
        });
        const std::string answer = message.empty() ? "+" : "-" + message;
        [[maybe_unused]] auto written = ::write(answers[1], answer.data(), answer.size());
      }
      ::_exit(0);
    }
    ::close(orders[0]);
    ::close(answers[1]);
    orders_ = orders[1];
    answers_ = answers[0];
  }
  ~SavingProcess() {
    ::close(orders_);
    ::close(answers_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  SavingProcess(const SavingProcess&) = delete;
  SavingProcess& operator=(const SavingProcess&) = delete;

  void save(int round) const { [[maybe_unused]] auto n = ::write(orders_, &round, sizeof round); }
  // "+" for saved, otherwise "-" and the message.
  std::string answer() const {
    char buffer[128];
    const ssize_t got = ::read(answers_, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "no answer";
  }

 private:
  pid_t child_ = -1;
  int orders_ = -1;
  int answers_ = -1;
};

// Two copies saving one name at the same moment, round after round: each save either says it
// failed or is still there afterwards, the last as the file and the one before it as the
// backup; nothing else is left in the directory.
TEST_F(TextFileTest, TwoCopiesSavingOneNameAtOnceLoseNoApplication) {
  constexpr int kRounds = 300;
  const SavingProcess a(scratch.path(), 'A');
  const SavingProcess b(scratch.path(), 'B');
  int lost = 0;
  int refused = 0;
  std::vector<std::string> leftovers;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    a.save(round);
    b.save(round);
    const std::string answers[2] = {a.answer(), b.answer()};
    std::vector<std::string> kept;
    for (const char* name : {"RACE9999.APP", "RACE9999.BAK"})
      if (fs::exists(scratch.path() / name)) kept.push_back(scratch.read(name));
    for (int i = 0; i < 2; ++i) {
      const std::string application =
          std::string(1, "AB"[i]) + "-" + std::to_string(round) + "\r\n";
      if (answers[i] != "+") {
        ++refused;
        EXPECT_EQ(answers[i], "-File in use by another save") << "round " << round;
      } else if (std::find(kept.begin(), kept.end(), application) == kept.end()) {
        ++lost;
      }
    }
    for (const std::string& name : NamesIn(scratch.path()))
      if (name != "RACE9999.APP" && name != "RACE9999.BAK") leftovers.push_back(name);
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(lost, 0) << "applications lost in " << kRounds << " rounds";
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(leftovers, std::vector<std::string>{});
  RecordProperty("rounds", kRounds);
  RecordProperty("lost", lost);
  RecordProperty(
      "milliseconds",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

// A third save that began before two others of the name would push the first of them out of
// the backup: it is refused, and the two stay.
TEST_F(TextFileTest, ASaveThatWouldPushOutAnApplicationSavedMeanwhileIsRefused) {
  scratch.write("N.APP", "OLD\r\n");
  const auto saveWithBackup = [&](std::string_view line) {
    TextFileWriter file(dos, "N.APP", "N.BAK");
    file.writeLine(line);
    file.close();
  };
  TextFileWriter late(dos, "N.APP", "N.BAK");
  late.writeLine("LATE");
  saveWithBackup("FIRST");
  saveWithBackup("SECOND");
  EXPECT_EQ(ErrorOf([&] { late.close(); }), "File saved meanwhile by another copy");
  EXPECT_EQ(scratch.read("N.APP"), "SECOND\r\n");
  EXPECT_EQ(scratch.read("N.BAK"), "FIRST\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"N.APP", "N.BAK"}));

  // Begun after them, the same save goes ahead: the older backup goes as it always does.
  saveWithBackup("THIRD");
  EXPECT_EQ(scratch.read("N.BAK"), "SECOND\r\n");
}

// While another process holds the lock of a name past the time limit, a save of it is refused
// with a message; the lock file a killed holder leaves is taken and removed by the next save.
TEST_F(TextFileTest, ALockHeldPastTheLimitRefusesTheSaveAndOneLeftByAKilledSaveIsTakenOver) {
  scratch.write("HELD.APP", "OLD\r\n");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const platform::NameLock lock(scratch.path() / "HELD.APP", std::chrono::milliseconds(0));
    [[maybe_unused]] auto n = ::write(ready[1], lock.error() == 0 ? "+" : "-", 1);
    for (;;) ::pause();
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(held, '+');
  EXPECT_EQ(ErrorOf([&] {
              TextFileWriter file(dos, "held.app", "held.bak");  // the same name in other letters
              file.writeLine("NEW");
              file.close();
            }),
            "File in use by another save");
  EXPECT_EQ(scratch.read("HELD.APP"), "OLD\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{".HELD.APP.lock", "HELD.APP"}));

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  TextFileWriter file(dos, "HELD.APP", "HELD.BAK");
  file.writeLine("NEW");
  file.close();
  EXPECT_EQ(scratch.read("HELD.APP"), "NEW\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"HELD.APP", "HELD.BAK"}));
}

// A backup that is already a second name of the file is left as it is, and no temporary name
// stays behind (renaming one name of a file over another does nothing).
TEST_F(TextFileTest, ABackupThatIsALinkOfTheFileLeavesNoTemporaryName) {
  scratch.write("SAME.APP", "OLD\r\n");
  fs::create_hard_link(scratch.path() / "SAME.APP", scratch.path() / "SAME.BAK");
  TextFileWriter file(dos, "SAME.APP", "SAME.BAK");
  file.writeLine("NEW");
  file.close();
  EXPECT_EQ(scratch.read("SAME.APP"), "NEW\r\n");
  EXPECT_EQ(scratch.read("SAME.BAK"), "OLD\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"SAME.APP", "SAME.BAK"}));
}

TEST_F(TextFileTest, WhenEveryTemporaryNameTriedIsTakenTheSaveSaysSoAtOnce) {
  scratch.write(".FULL.APP.000042.tmp", "taken");
  const platform::TemporaryFile file =
      platform::createTemporaryFile(scratch.path() / "FULL.APP", 0666, [] { return 42u; });
  EXPECT_FALSE(file.fd.valid());
  EXPECT_EQ(file.error, EEXIST);
}

// Another user's plants in a shared, sticky directory (as /tmp is), where the one saving is an
// ordinary user: never read or copied through, and a refused save leaves no file of its own.
struct PlantedTest : ::testing::Test {
  static constexpr uid_t kSaver = 65534;
  static constexpr uid_t kPlanter = 1234;
  TempDir scratch;
  fs::path shared = scratch.path() / "shared";
  fs::path notes = scratch.path() / "notes";

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    fs::create_directory(shared);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
    scratch.write("notes", "the saver's own notes\n");
    ASSERT_EQ(::chown(notes.c_str(), kSaver, kSaver), 0);
    fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_write);
  }
  // Makes `name` in the shared directory the planter's.
  void plantedBy(const std::string& name) const {
    ASSERT_EQ(::lchown((shared / name).c_str(), kPlanter, kPlanter), 0);
  }
  std::string saveAsTheSaver(const std::string& name) {
    return InChild(
        [&] {
          Dos dos(shared);
          return ErrorOf([&] {
            TextFileWriter file(dos, name + ".APP", name + ".BAK");
            file.writeLine("NAME: " + name);
            file.close();
          });
        },
        static_cast<int>(kSaver));
  }
};

TEST_F(PlantedTest, ALinkUnderTheFilesNameIsRefusedAndNothingIsCopiedThroughIt) {
  fs::create_symlink(notes, shared / "Ann9999.APP");
  plantedBy("Ann9999.APP");
  EXPECT_EQ(saveAsTheSaver("Ann9999"), "Path/File access error");
  EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"Ann9999.APP"});
  EXPECT_EQ(scratch.read("notes"), "the saver's own notes\n");
}

TEST_F(PlantedTest, AnotherUsersFileOrBackupIsRefusedWithNothingLeft) {
  for (const char* planted : {"Bob9999.APP", "Bob9999.BAK"}) {
    fs::remove_all(shared / "Bob9999.APP");
    fs::remove_all(shared / "Bob9999.BAK");
    const auto file = scratch.write(std::string("shared/") + planted, "the planter's\r\n");
    fs::permissions(file, static_cast<fs::perms>(0666));
    plantedBy(planted);
    if (std::string_view(planted).ends_with(".BAK")) {
      scratch.write("shared/Bob9999.APP", "the saver's\r\n");
      ASSERT_EQ(::chown((shared / "Bob9999.APP").c_str(), kSaver, kSaver), 0);
    }
    const std::vector<std::string> before = NamesIn(shared);
    EXPECT_EQ(saveAsTheSaver("Bob9999"), "Permission denied") << planted;
    EXPECT_EQ(NamesIn(shared), before) << planted;
    EXPECT_EQ(scratch.read(std::string("shared/") + planted), "the planter's\r\n");
  }
}

TEST_F(PlantedTest, ALinkUnderTheLockFilesNameIsNeverOpenedThrough) {
  scratch.write("shared/Cy9999.APP", "OLD\r\n");
  ASSERT_EQ(::chown((shared / "Cy9999.APP").c_str(), kSaver, kSaver), 0);
  fs::create_symlink(notes, shared / ".CY9999.APP.lock");
  plantedBy(".CY9999.APP.lock");
  EXPECT_EQ(saveAsTheSaver("Cy9999"), "Path/File access error");
  EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{".CY9999.APP.lock", "Cy9999.APP"}));
  EXPECT_EQ(scratch.read("shared/Cy9999.APP"), "OLD\r\n");
  EXPECT_EQ(scratch.read("notes"), "the saver's own notes\n");
}

// --- reading ---------------------------------------------------------------------------------

TEST_F(TextFileTest, ReadsLinesWithEitherLineEnd) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},  // a last line without a line end counts
      {"", {}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"A\rB\r\r\n", {"A\rB\r"}},  // only the CR before the LF ends the line
      {"A\r", {"A\r"}},
      {std::string("\0\x1A\xFF\x80\r\n", 6), {std::string("\0\x1A\xFF\x80", 4)}},
  };
  for (const auto& c : cases) {
    scratch.write("LINES.APP", c.bytes);
    EXPECT_EQ(load("LINES.APP"), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileTest, OverLongLinesAreCutAndTheirRestSkipped) {
  const std::string longLine(100000, 'x');
  scratch.write("LONG.APP", longLine + "\r\nNEXT\r\n" + std::string(254, 'y') + "\r\n");
  using Lines = std::vector<std::string>;
  EXPECT_EQ(load("LONG.APP"), (Lines{std::string(255, 'x'), "NEXT", std::string(254, 'y')}));

  // A binary file of 3 MB without a single line feed: one bounded line, then the end.
  std::string binary(3 << 20, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i)
    binary[i] = static_cast<char>(i % 251 == 10 ? 0 : i % 251);
  scratch.write("BINARY.APP", binary);
  EXPECT_EQ(load("BINARY.APP"), Lines{binary.substr(0, 255)});
}

TEST_F(TextFileTest, OpensByTheNameThePickListGives) {
  scratch.write("Forms/JSmith.app", "NAME: John\r\n");
  const std::string path = "FORMS\\JSMITH.APP  ";  // upper-cased, blank-filled to 12
  TextFileReader file(dos, path);
  EXPECT_EQ(file.readLine(), "NAME: John");
  EXPECT_TRUE(file.atEnd());
  file.close();
  EXPECT_EQ(ErrorOf([&] { file.readLine(); }), "Bad file number");
}

TEST_F(TextFileTest, ReaderRefusesWhatIsNoRegularFile) {
  fs::create_directory(scratch.path() / "X.APP");
  ASSERT_EQ(::mkfifo((scratch.path() / "FIFO.APP").c_str(), 0600), 0);
  fs::create_directory_symlink(scratch.path() / "X.APP", scratch.path() / "LINK.APP");
  // clang-format off
  const struct {
    std::string name, message;
  } cases[] = {
      {"X.APP", "Path/File access error"},
      {"LINK.APP", "Path/File access error"},
      {"FIFO.APP", "Path/File access error"},  // refused at once, never waiting for a writer
      {"NOSUCH.APP", "File not found"},
      {"NOSUCH\\A.APP", "Path not found"},
      {"B:\\A.APP", "Path not found"},
      {"", "Bad file name"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { TextFileReader file(dos, c.name); }), c.message) << c.name;
  Dos devices{"/dev"};
  EXPECT_EQ(ErrorOf([&] { TextFileReader file(devices, "NULL"); }), "Path/File access error");
}

TEST_F(TextFileTest, WrittenFileReadsBack) {
  const std::vector<std::string> lines = {"NAME: John", "AGE: ", "         second line", "",
                                          std::string("\x01\x7F\xFE", 3)};
  save("ROUND.APP", lines);
  EXPECT_EQ(load("round.app"), lines);
}

}  // namespace
