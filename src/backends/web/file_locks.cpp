// SPDX-License-Identifier: MIT
#include "backends/web/file_locks.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace platform::web {
namespace {

struct HeldLock {
  dev_t device;
  ino_t inode;
  int fd;
  bool exclusive;
};

std::vector<HeldLock>& heldLocks() {
  static std::vector<HeldLock> locks;
  return locks;
}

// A closed descriptor holds nothing (nor one reopened on another file meanwhile).
bool stillHeld(const HeldLock& lock) {
  struct stat now {};
  return ::fstat(lock.fd, &now) == 0 && now.st_dev == lock.device && now.st_ino == lock.inode;
}

}  // namespace

int lockFile(int fd, int operation) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return -1;
  std::vector<HeldLock>& locks = heldLocks();
  // This descriptor's own lock is given up first: unlocked, or converted as flock converts.
  std::erase_if(locks, [fd](const HeldLock& lock) { return lock.fd == fd || !stillHeld(lock); });
  if ((operation & LOCK_UN) != 0) return 0;
  const bool exclusive = (operation & LOCK_EX) != 0;
  for (const HeldLock& lock : locks) {
    if (lock.device != file.st_dev || lock.inode != file.st_ino) continue;
    if (!exclusive && !lock.exclusive) continue;
    errno = (operation & LOCK_NB) != 0 ? EWOULDBLOCK : EDEADLK;
    return -1;
  }
  locks.push_back(HeldLock{file.st_dev, file.st_ino, fd, exclusive});
  return 0;
}

}  // namespace platform::web
