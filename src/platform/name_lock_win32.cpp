// SPDX-License-Identifier: MIT
// The lock of a name on Win32: a LockFileEx lock on the lock file, which holds between copies
// of the program and, on a network share, between machines.

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_handles_win32.h"
#include "platform/name_lock.h"

namespace platform {

namespace fs = std::filesystem;

NameLock::NameLock(const fs::path& target, std::chrono::milliseconds limit)
    : path_(lockFileName(target)) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // A link planted under the name is opened itself, and refused below.
    win32::Handle file = win32::openFile(path_, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL);
    // A lock file being removed by the save that held it cannot be opened for a moment: that
    // is waited for like a lock that is held.
    if (!file.valid() && ::GetLastError() != ERROR_ACCESS_DENIED) {
      error_ = win32::lastErrno();
      return;
    }
    error_ = EACCES;
    if (file.valid()) {
      if (!win32::isRegularFile(file.get())) {
        error_ = ELOOP;  // not a file: not ours to use
        return;
      }
      const int locked = win32::lockAtOnce(file.get());
      // A file system without locks: the save goes on unlocked, as it must there.
      const bool noLocks = locked == ENOTSUP;
      if ((locked == 0 || noLocks) && win32::stillNamed(file.get(), path_)) {
        fd_.reset(win32::descriptorOf(std::move(file)));
        error_ = fd_.valid() ? 0 : EMFILE;
        return;
      }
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
  const HANDLE handle = win32::handleOf(fd_.get());
  if (win32::stillNamed(handle, path_)) win32::removeOpenFile(handle);
}

}  // namespace platform
