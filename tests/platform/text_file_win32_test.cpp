// SPDX-License-Identifier: MIT
// The application file's save and load on Win32 (the Windows build's text_file_win32.cpp):
// the bytes, the file replaced kept as the backup, the lock of the name, the temporary files
// of saves cut short, what a load refuses, and the drives as they are.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "platform/dos.h"
#include "platform/name_lock.h"
#include "platform/temporary_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using file_testing::ErrorOf;
using file_testing::NamesIn;
using platform::Dos;
using platform::TextFileReader;
using platform::TextFileWriter;
using testing_support::TempDir;

// Each test gets a scratch directory of its own and a Dos that starts in it. Files are planted and
// read back raw through scratch, while the code under test reaches them by DOS names through
// TextFileWriter and TextFileReader. A save collects its lines first and takes effect only in
// close() or closeAsNew(), so several tests change the directory between opening a writer and
// closing it. The full directory listing is compared too, which catches stray temporary and lock
// files. scratch must stay declared before dos, whose initializer uses its path.
struct Win32TextFileTest : ::testing::Test {
  TempDir scratch;
  Dos dos{scratch.path()};

  void save(std::string_view name, const std::vector<std::string>& lines,
            std::string_view backup = {}) {
    TextFileWriter file(dos, name, backup);
    for (const auto& line : lines) file.writeLine(line);
    file.close();
  }
};

TEST_F(Win32TextFileTest, WritesBytesAsTheyAreAndReadsThemBackByLine) {
  // 0x1A ends a file in the Windows C runtime's text mode and 0x82 lies outside ASCII; both must
  // come through untouched.
  save("JOHN0123.APP", {"Name: John", "", "caf\x82 \x1a"});
  EXPECT_EQ(scratch.read("JOHN0123.APP"), "Name: John\r\n\r\ncaf\x82 \x1a\r\n");
  TextFileReader file(dos, "john0123.app");
  EXPECT_EQ(file.readLine(), "Name: John");
  EXPECT_EQ(file.readLine(), "");
  EXPECT_EQ(file.readLine(), "caf\x82 \x1a");
  EXPECT_EQ(ErrorOf([&] { file.readLine(); }), "Input past end of file");
}

TEST_F(Win32TextFileTest, AReplacedFileIsKeptAsTheBackupAndNothingElseIsLeft) {
  scratch.write("JOHN0123.APP", "first\r\n");
  scratch.write("JOHN0123.BAK", "older\r\n");
  // The two saves move the contents along by one: the file goes first, second, third while the
  // backup goes older, first, second.
  save("JOHN0123.APP", {"second"}, "JOHN0123.BAK");
  EXPECT_EQ(scratch.read("JOHN0123.APP"), "second\r\n");
  EXPECT_EQ(scratch.read("JOHN0123.BAK"), "first\r\n");
  save("JOHN0123.APP", {"third"}, "JOHN0123.BAK");
  EXPECT_EQ(scratch.read("JOHN0123.BAK"), "second\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"JOHN0123.APP", "JOHN0123.BAK"}));
}

TEST_F(Win32TextFileTest, AWriterDestroyedWithoutCloseLeavesTheOldFile) {
  scratch.write("JOHN0123.APP", "first\r\n");
  {
    TextFileWriter file(dos, "JOHN0123.APP", "JOHN0123.BAK");
    file.writeLine("never saved");
  }
  EXPECT_EQ(scratch.read("JOHN0123.APP"), "first\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"JOHN0123.APP"}));
}

TEST_F(Win32TextFileTest, ASaveAsNewNeverReplacesAFileSavedMeanwhile) {
  // The writer is opened while the name is still free, so the clash can only be noticed in
  // closeAsNew(), which reports it by returning false instead of throwing.
  TextFileWriter file(dos, "NEW.APP");
  file.writeLine("mine");
  scratch.write("NEW.APP", "saved meanwhile\r\n");
  EXPECT_FALSE(file.closeAsNew());
  EXPECT_EQ(scratch.read("NEW.APP"), "saved meanwhile\r\n");
  // The writer is still alive here, so its temporary file was removed by closeAsNew() and not by
  // the destructor.
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"NEW.APP"}));
}

// LockFileEx locks belong to a handle: a lock taken here keeps a save in this same process
// out as it would another copy's.
TEST_F(Win32TextFileTest, ASaveWaitsForTheLockOfItsNameAndGivesUpSayingSo) {
  scratch.write("HELD.APP", "kept\r\n");
  {
    const platform::NameLock lock(scratch.path() / "HELD.APP", std::chrono::milliseconds(0));
    ASSERT_EQ(lock.error(), 0);
    // Opening and writing succeed under a held lock; only close() is refused. The writer is
    // destroyed before the lock, and the listing after the block shows that neither leaves a file
    // behind.
    TextFileWriter file(dos, "HELD.APP");
    file.writeLine("refused");
    EXPECT_EQ(ErrorOf([&] { file.close(); }), "File in use by another save");
  }
  EXPECT_EQ(scratch.read("HELD.APP"), "kept\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"HELD.APP"}));
  save("HELD.APP", {"saved"});
  EXPECT_EQ(scratch.read("HELD.APP"), "saved\r\n");
}

TEST_F(Win32TextFileTest, ATemporaryFileNoSaveHoldsIsRemovedAndOneBeingWrittenStays) {
  const fs::path target = scratch.path() / "X.APP";
  scratch.write(platform::temporaryName(target, 1).filename().string(), "cut short");
  scratch.write(".Y.APP.000001.tmp", "another name's");
  // The open handle in held is what marks this file as in use, so held has to outlive the save and
  // the listing. The file planted above has no open handle and counts as cut short.
  const platform::TemporaryFile held = platform::createTemporaryFile(target);
  ASSERT_TRUE(held.fd.valid());
  save("X.APP", {"x"});
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{held.path.filename().string(),
                                                               ".Y.APP.000001.tmp", "X.APP"}));
}

TEST_F(Win32TextFileTest, WhatIsNoFileOrMayNotBeReplacedIsRefusedWithItsMessage) {
  fs::create_directory(scratch.path() / "DIR.APP");
  // The attribute is cleared again at the end, because DeleteFileW refuses a read-only file.
  const fs::path readOnly = scratch.write("RDONLY.APP", "kept\r\n");
  ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  // The constructor itself refuses; no line has to be written first.
  EXPECT_EQ(ErrorOf([&] { TextFileWriter(dos, "DIR.APP"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { TextFileWriter(dos, "RDONLY.APP"); }), "Permission denied");
  // NUL and CON name devices in whatever directory they are used, so Windows would open them
  // without an error.
  EXPECT_EQ(ErrorOf([&] { TextFileWriter(dos, "NUL"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { TextFileWriter(dos, "NOSUCH\\X.APP"); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { TextFileReader(dos, "DIR.APP"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { TextFileReader(dos, "CON"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { TextFileReader(dos, "MISSING.APP"); }), "File not found");
  ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(scratch.read("RDONLY.APP"), "kept\r\n");
}

TEST_F(Win32TextFileTest, AReadStopsAtItsByteLimit) {
  scratch.write("BIG.APP", "Name: John\r\n" + std::string(100'000, 'x'));
  // The first line takes 12 bytes with its line end, which leaves 988 of the 1000 for the x's.
  // That unfinished piece is not handed out as a line; the read fails instead.
  TextFileReader file(dos, "BIG.APP", 1000);
  EXPECT_EQ(file.readLine(), "Name: John");
  EXPECT_EQ(ErrorOf([&] { file.readLine(); }), "Input past end of file");
}

// --- the drives ------------------------------------------------------------------------------

TEST_F(Win32TextFileTest, TheCurrentDriveIsTheLetterOfTheDirectoryItStartsIn) {
  const std::wstring root = scratch.path().root_name().native();
  // A network path has a longer root name than "C:" and no drive letter to compare.
  ASSERT_EQ(root.size(), 2u);
  // Drives count from 0 for A:, so C: gives 2.
  EXPECT_EQ(dos.GetDrive(), static_cast<int>(std::towupper(root[0]) - L'A'));
  // Filled with blanks, so a NUL found afterwards was put there by GetDirectory.
  std::string directory(64, ' ');
  dos.GetDirectory(0, directory);
  EXPECT_NE(directory.find('\0'), std::string::npos);
  // Selecting a missing drive raises no error and leaves the current one in place; only resolving
  // a path on it fails.
  dos.SelectDrive(1);  // B:, which no machine of today has
  EXPECT_EQ(dos.GetDrive(), static_cast<int>(std::towupper(root[0]) - L'A'));
  EXPECT_EQ(ErrorOf([&] { dos.hostPath("B:\\X.APP"); }), "Path not found");
}

TEST_F(Win32TextFileTest, AnotherDriveKeepsItsOwnCurrentDirectory) {
  const int here = dos.GetDrive();
  int other = -1;
  // Bit 0 stands for A:, bit 1 for B: and so on. The search starts at C: and takes the first drive
  // other than the current one: with bits 2 and 3 set and C: current, other becomes 3, which is
  // D:.
  const DWORD drives = ::GetLogicalDrives();
  for (int drive = 2; drive < 26 && other < 0; ++drive)
    if (drive != here && (drives & (DWORD{1} << drive)) != 0) other = drive;
  if (other < 0) GTEST_SKIP() << "no second drive here";
  const std::string letter(1, static_cast<char>('A' + other));
  const fs::path otherRoot = letter + ":\\";
  EXPECT_EQ(dos.hostPath(letter + ":\\"), otherRoot);
  dos.SelectDrive(other);
  EXPECT_EQ(dos.GetDrive(), other);
  dos.SelectDrive(here);
  // A bare name lands in the scratch directory again, so going to the other drive and back did not
  // lose this drive's directory.
  EXPECT_EQ(dos.hostPath("X.APP"), scratch.path() / "X.APP");
}

}  // namespace
