// SPDX-License-Identifier: MIT
// The temporary files a save writes to: how many names are tried, the permissions a new file
// starts with, and the descriptors a save leaves open (none).

#include "platform/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A hundred numbers are tried before the names count as all taken: with the first 99 taken,
// the hundredth makes the file; with the first 100 taken, the save is told EEXIST.
TEST(TemporaryFile, AHundredNumbersAreTriedBeforeTheNamesCountAsTaken) {
  const struct {
    unsigned taken;
    bool made;
  } cases[] = {{99, true}, {100, false}};
  for (const auto& c : cases) {
    TempDir scratch;
    const fs::path target = scratch.path() / "FULL.APP";
    for (unsigned number = 0; number < c.taken; ++number)
      scratch.write(platform::temporaryName(target, number).filename().string(), "taken");
    unsigned next = 0;
    const platform::TemporaryFile file =
        platform::createTemporaryFile(target, 0600, [&next] { return next++; });
    EXPECT_EQ(file.fd.valid(), c.made) << c.taken << " taken";
    if (c.made) {
      EXPECT_EQ(file.path, platform::temporaryName(target, 99));
    } else {
      EXPECT_EQ(file.error, EEXIST) << c.taken << " taken";
      EXPECT_EQ(next, 100u) << "numbers drawn";
    }
  }
}

// The umask of the test, put back when it ends.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

mode_t permissionsOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.string().c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// A file saved under a new name may be read and written by everyone the umask lets, as any
// new file a program makes.
TEST(TemporaryFile, ANewFileGetsTheUsualPermissionsLessTheUmask) {
#ifdef _WIN32
  GTEST_SKIP() << "a new file's permissions on Windows are the directory's, not a umask's";
#endif
  for (const mode_t mask : {mode_t{022}, mode_t{007}, mode_t{0}}) {
    TempDir scratch;
    platform::Dos dos(scratch.path());
    const Umask umask(mask);
    platform::TextFileWriter file(dos, "NEW.APP", "NEW.BAK");
    file.writeLine("X");
    file.close();
    EXPECT_EQ(permissionsOf(scratch.path() / "NEW.APP"), 0666 & ~mask) << "umask " << mask;
  }
}

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Every save clears up what saves cut short left; none leaves a descriptor open, whether
// there was anything to clear or not.
TEST(TemporaryFile, SavesLeaveNoDescriptorOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "counts the descriptors in /proc/self/fd";
#endif
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count descriptors by";
  TempDir scratch;
  platform::Dos dos(scratch.path());
  const std::size_t before = openDescriptors();
  for (int save = 0; save < 3; ++save) {
    if (save == 2) scratch.write(".X.APP.000001.tmp", "cut short");
    platform::TextFileWriter file(dos, "X.APP", "X.BAK");
    file.writeLine(std::to_string(save));
    file.close();
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_FALSE(fs::exists(scratch.path() / ".X.APP.000001.tmp"));
}

}  // namespace
