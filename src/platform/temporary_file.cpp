// SPDX-License-Identifier: MIT
#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_checks.h"
#include "platform/save_rules.h"
#include "platform/unique_fd.h"

namespace platform {

namespace fs = std::filesystem;

TemporaryFile createTemporaryFile(const fs::path& target, mode_t mode,
                                  const std::function<unsigned()>& numbers) {
  for (int attempt = 1;; ++attempt) {
    TemporaryFile file;
    file.path = temporaryName(target, numbers());
    // O_EXCL: never an existing file, nor the target of a link placed there.
    file.fd.reset(
        ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.fd.valid()) {
      if (errno == EEXIST && attempt < kTemporaryNameAttempts) continue;
      file.error = errno;
      return file;
    }
    // A run clearing up could have taken it for a stale one between its creation and the
    // lock, and removed it: then it is made again under another number. Where the file system
    // has no locks, nothing is ever taken for stale.
    while (::flock(file.fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat status {};
    if (::fstat(file.fd.get(), &status) == 0 && status.st_nlink > 0) return file;
  }
}

void removeStaleTemporaryFiles(const fs::path& target) {
  DIR* directory = ::opendir(target.parent_path().c_str());
  if (directory == nullptr) return;
  const int directoryFd = ::dirfd(directory);
  const std::string targetName = target.filename().string();
  struct stat directoryStatus {};
  if (::fstat(directoryFd, &directoryStatus) != 0) directoryStatus.st_mode = S_ISVTX;
  while (const dirent* entry = ::readdir(directory)) {
    const char* name = entry->d_name;
    if (!isTemporaryNameOf(name, targetName)) continue;
    struct stat named {};
    // Another user's names in a shared (sticky) directory cannot be removed: they are passed
    // over without being opened, so that a million of them cost a moment, not seconds.
    if (::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        !mayRemove(directoryStatus, named.st_uid))
      continue;
    const UniqueFd fd(
        ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) continue;
    // Locked: its run is still writing it. Once locked here, it is removed only if the name
    // still stands for the file that was locked.
    struct stat opened {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &opened) == 0 &&
        ::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
      ::unlinkat(directoryFd, name, 0);
  }
  ::closedir(directory);
}

}  // namespace platform
