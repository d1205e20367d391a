// SPDX-License-Identifier: MIT
#include "platform/name_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/file_checks.h"
#include "platform/unique_fd.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Error numbers of a file system that keeps no locks (an NFS mount without its lock service,
// some FUSE file systems).
bool noLocksHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

}  // namespace

NameLock::NameLock(const fs::path& target, std::chrono::milliseconds limit)
    : path_(lockFileName(target)) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO planted under the name is never opened
    // through. Everyone who may save here may open it; it never holds a byte.
    UniqueFd fd(::open(path_.c_str(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.valid() && errno == EINTR) continue;
    // Another user's lock file, which this one may not open: that save holds it only for
    // a moment, so it is waited for like a lock that is held.
    if (!fd.valid() && errno != EACCES) {
      error_ = errno;
      return;
    }
    struct stat named {};
    if (!fd.valid() && ::lstat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
      error_ = ELOOP;  // not a file: not ours to use
      return;
    }
    error_ = EACCES;
    if (fd.valid()) {
      struct stat opened {};
      if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        error_ = ELOOP;  // not a file: not ours to use
        return;
      }
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      const int locked = ::fcntl(fd.get(), F_SETLK, &whole) == 0 ? 0 : errno;
      const bool stillNamed = ::lstat(path_.c_str(), &named) == 0 && sameFile(opened, named);
      if ((locked == 0 || noLocksHere(locked)) && stillNamed) {
        fd_ = std::move(fd);
        error_ = 0;
        return;
      }
      fd.reset();
      // Locked after its holder removed it: the name is free again.
      if (locked == 0) continue;
      error_ = ETIMEDOUT;
    }
    if (Clock::now() >= deadline) return;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

NameLock::~NameLock() {
  if (!fd_.valid()) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd_.get(), &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
      sameFile(opened, named))
    ::unlink(path_.c_str());
}

}  // namespace platform
