// SPDX-License-Identifier: MIT
// The web page's file locks: between descriptors of one program, as flock keeps them between
// processes.

#include "backends/web/file_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace platform::web {
namespace {

TEST(WebFileLocks, ALockHeldThroughOneDescriptorRefusesAnotherUntilItEnds) {
  testing_support::TempDir directory;
  const std::string path = (directory.path() / "file").string();
  const int first = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  const int second = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);

  EXPECT_EQ(lockFile(first, LOCK_EX), 0);
  EXPECT_EQ(lockFile(first, LOCK_EX | LOCK_NB), 0);  // its own lock again
  EXPECT_EQ(lockFile(second, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_EQ(lockFile(second, LOCK_SH), -1);  // a wait that would never end
  EXPECT_EQ(errno, EDEADLK);

  EXPECT_EQ(lockFile(first, LOCK_SH), 0);  // shared locks go together
  EXPECT_EQ(lockFile(second, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(lockFile(second, LOCK_UN), 0);
  EXPECT_EQ(lockFile(first, LOCK_UN), 0);
  EXPECT_EQ(lockFile(second, LOCK_EX | LOCK_NB), 0);

  const int third = ::open(path.c_str(), O_RDWR);
  ::close(second);  // closing ends its lock
  EXPECT_EQ(lockFile(first, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(lockFile(third, LOCK_EX | LOCK_NB), -1);
  ::close(third);
  ::close(first);
}

}  // namespace
}  // namespace platform::web
