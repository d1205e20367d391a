// SPDX-License-Identifier: MIT
#include "platform/backup_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/file_bytes.h"
#include "platform/file_checks.h"
#include "platform/temporary_file.h"
#include "platform/unique_fd.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kLinkAttempts = 100;

// A second name of a file under a temporary name of `beside`, and a descriptor of the file
// that holds a lock on it, so that no other save takes the name for a stale temporary file.
struct SecondName {
  fs::path path;
  UniqueFd fd;
  int error = 0;
};

// A hard link to the file `name` stands for under a new temporary name of `beside`; with
// EEXIST when every name tried was taken, another error number when no link may be made.
// link() makes a link of a symbolic link itself, never of what it points to.
SecondName linkBeside(const fs::path& name, const fs::path& beside) {
  std::random_device random;
  SecondName link;
  for (int attempt = 1;; ++attempt) {
    link.path = temporaryName(beside, static_cast<unsigned>(random()));
    if (::link(name.c_str(), link.path.c_str()) == 0) return link;
    if (errno != EEXIST || attempt == kLinkAttempts) {
      link.error = errno;
      link.path.clear();
      return link;
    }
  }
}

// A copy of the regular file open as `from` (`status`) under a new temporary name of
// `beside`, with its permissions and times, flushed to disk. It is readable by this user
// alone until it holds the whole file and gets that file's own permissions, never wider.
SecondName copyBeside(int from, const struct stat& status, const fs::path& beside) {
  TemporaryFile copy = createTemporaryFile(beside, 0600);
  if (!copy.fd.valid()) return {{}, {}, copy.error};
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  int error = copyRest(from, copy.fd.get());
  if (error == 0 && ::fchmod(copy.fd.get(), status.st_mode & 07777) != 0) error = errno;
  if (error == 0 && ::futimens(copy.fd.get(), times) != 0) error = errno;
  if (error == 0 && ::fsync(copy.fd.get()) != 0) error = errno;
  if (error == 0) return {copy.path, std::move(copy.fd), 0};
  copy.fd.reset();
  ::unlink(copy.path.c_str());
  return {{}, {}, error};
}

// `replaced`, the file `target` names, under a new temporary name of `backup`: a hard link,
// or a copy where the file system or the kernel's protection of hard links allows none. It is
// opened without following a link, and must be the very file that was looked at.
SecondName stage(const fs::path& target, const FileSeen& replaced, const fs::path& backup) {
  UniqueFd old(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!old.valid()) return {{}, {}, errno};
  struct stat opened {};
  if (::fstat(old.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      !sameFile(opened, replaced.status))
    return {{}, {}, ELOOP};
  ::flock(old.get(), LOCK_SH | LOCK_NB);
  SecondName staged = linkBeside(target, backup);
  if (!staged.path.empty()) {
    const FileSeen linked = seeFile(staged.path);
    if (linked.exists && sameFile(linked.status, opened)) {
      staged.fd = std::move(old);
      return staged;
    }
    // The name was swapped for another file between the look and the link.
    ::unlink(staged.path.c_str());
    return {{}, {}, ELOOP};
  }
  if (staged.error != EEXIST) staged = copyBeside(old.get(), opened, backup);
  return staged;
}

}  // namespace

FileSeen seeFile(const fs::path& name) {
  FileSeen seen;
  seen.exists = ::lstat(name.c_str(), &seen.status) == 0;
  return seen;
}

bool sameAs(const FileSeen& then, const FileSeen& now) {
  if (then.exists != now.exists) return false;
  if (!then.exists || sameFile(then.status, now.status)) return true;
  const struct stat& a = then.status;
  const struct stat& b = now.status;
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

BackupStep::~BackupStep() {
  if (!setAside_.empty()) ::unlink(setAside_.c_str());
}

int BackupStep::keep(const fs::path& target, const FileSeen& replaced, const fs::path& backup) {
  SecondName staged = stage(target, replaced, backup);
  if (staged.path.empty()) return staged.error;
  // The backup about to be replaced gets a second name until the save is in place; where
  // none may be made, a save that fails after all cannot give it back, and goes on without.
  if (seeFile(backup).exists) {
    SecondName aside = linkBeside(backup, backup);
    if (!aside.path.empty()) {
      setAside_ = aside.path;
      setAsideFd_.reset(
          ::open(setAside_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (setAsideFd_.valid()) ::flock(setAsideFd_.get(), LOCK_SH | LOCK_NB);
    }
  }
  if (::rename(staged.path.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    ::unlink(staged.path.c_str());
    staged.fd.reset();
    return error;
  }
  // Renaming one name of a file over another name of the same file does nothing, and says it
  // succeeded: the temporary name is still there.
  if (seeFile(staged.path).exists) ::unlink(staged.path.c_str());
  staged.fd.reset();
  backup_ = backup;
  kept_ = true;
  return 0;
}

void BackupStep::undo() {
  if (!kept_) return;
  kept_ = false;
  if (setAside_.empty()) {
    ::unlink(backup_.c_str());
  } else if (::rename(setAside_.c_str(), backup_.c_str()) == 0) {
    setAside_.clear();
  }
}

}  // namespace platform
