// SPDX-License-Identifier: MIT
#pragma once
// The lock that keeps saves of one name apart: while one save keeps the file it replaces and
// renames the new one into place, no other save of that name does either. It is a POSIX
// (fcntl) lock, so it holds between copies of the program on one machine and on network file
// systems that pass such locks on to their server. Its file, ".NAME.APP.lock" beside the file
// (the name upper-cased, so that names differing only in case share it), exists only while a
// save holds it: the holder removes it before letting go, and a save that locks a file that
// its name no longer stands for makes it again. One left by a save that was killed holds no
// lock; the next save of the name takes it and removes it.

#include <chrono>
#include <filesystem>

#include "platform/unique_fd.h"

namespace platform {

class NameLock {
 public:
  // Waits up to `limit` for the lock of the file `target`.
  NameLock(const std::filesystem::path& target, std::chrono::milliseconds limit);
  // Removes the lock file, then lets the lock go.
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

  // 0 when the lock is held, or when the file system has no locks at all (the save then goes
  // on unlocked, as it must there). ETIMEDOUT when other saves held it for all of `limit`;
  // another error number when the lock file could not be made or opened.
  int error() const { return error_; }

 private:
  std::filesystem::path path_;
  UniqueFd fd_;
  int error_ = 0;
};

// The lock file of `target`.
std::filesystem::path lockFileName(const std::filesystem::path& target);

}  // namespace platform
