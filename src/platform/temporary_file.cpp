// SPDX-License-Identifier: MIT
#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/ascii_case.h"
#include "platform/file_checks.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kMaxDigits = 6;
// Numbers tried before the names count as all taken: with nine in ten of the million taken,
// all of a hundred random ones are taken once in 38,000 saves.
constexpr int kAttempts = 100;

}  // namespace

fs::path temporaryName(const fs::path& target, unsigned number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06u", number % 1000000);
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  name += digits;
  name += kSuffix;
  return target.parent_path() / name;
}

bool isTemporaryNameOf(std::string_view entry, std::string_view targetName) {
  if (entry.size() < 1 + targetName.size() + 1 || entry.front() != '.') return false;
  entry.remove_prefix(1);
  if (upperAscii(entry.substr(0, targetName.size())) != upperAscii(targetName)) return false;
  entry.remove_prefix(targetName.size());
  if (entry.front() != '.' || !entry.ends_with(kSuffix)) return false;
  // Older runs wrote the number without leading zeros: one to six digits.
  const std::string_view number = entry.substr(1, entry.size() - 1 - kSuffix.size());
  if (number.empty() || number.size() > kMaxDigits) return false;
  return number.find_first_not_of("0123456789") == std::string_view::npos;
}

TemporaryFile createTemporaryFile(const fs::path& target, mode_t mode) {
  std::random_device random;
  return createTemporaryFile(target, mode, [&random] { return static_cast<unsigned>(random()); });
}

TemporaryFile createTemporaryFile(const fs::path& target, mode_t mode,
                                  const std::function<unsigned()>& numbers) {
  for (int attempt = 1;; ++attempt) {
    TemporaryFile file;
    file.path = temporaryName(target, numbers());
    // O_EXCL: never an existing file, nor the target of a link placed there.
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file.fd < 0) {
      if (errno == EEXIST && attempt < kAttempts) continue;
      file.error = errno;
      return file;
    }
    // A run clearing up could have taken it for a stale one between its creation and the
    // lock, and removed it: then it is made again under another number. Where the file system
    // has no locks, nothing is ever taken for stale.
    while (::flock(file.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat status {};
    if (::fstat(file.fd, &status) == 0 && status.st_nlink > 0) return file;
    ::close(file.fd);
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
    const int fd =
        ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    // Locked: its run is still writing it. Once locked here, it is removed only if the name
    // still stands for the file that was locked.
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
      ::unlinkat(directoryFd, name, 0);
    ::close(fd);
  }
  ::closedir(directory);
}

}  // namespace platform
