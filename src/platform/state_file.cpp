// SPDX-License-Identifier: MIT
#include "platform/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error = errno) {
  throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void makePrivateDirectory(const fs::path& directory) {
  if (directory.empty()) return;
  struct stat status {};
  if (::stat(directory.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) fail("not a directory:", directory, ENOTDIR);
    return;
  }
  if (directory.has_parent_path() && directory.parent_path() != directory)
    makePrivateDirectory(directory.parent_path());
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
    fail("cannot make the directory", directory);
}

void replaceFileAtomically(const fs::path& path, std::string_view bytes) {
  fs::path temporary = path;
  temporary += ".new";
  {
    // O_EXCL after a removal: never through a link planted under the temporary name.
    ::unlink(temporary.c_str());
    const UniqueFd file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) fail("cannot create", temporary);
    if (!writeAll(file.get(), bytes)) {
      const int error = errno;
      ::unlink(temporary.c_str());
      fail("cannot write", temporary, error);
    }
    if (::fsync(file.get()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      fail("cannot flush", temporary, error);
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail("cannot rename to", path, error);
  }
  // The rename itself lasts only once the directory is on the disk.
  const UniqueFd directory(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

std::optional<std::string> readStateFile(const fs::path& path, std::size_t limit) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot open", path);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail("cannot read", path);
  if (!S_ISREG(status.st_mode)) fail("not a regular file:", path, EINVAL);
  std::string bytes;
  char block[4096];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(file.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read", path);
    if (n == 0) break;
    bytes.append(block, std::min(static_cast<std::size_t>(n), limit - bytes.size()));
  }
  return bytes;
}

void removeStateFile(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail("cannot remove", path);
}

std::optional<StateLock> StateLock::tryTake(const fs::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) fail("cannot open", path);
  for (;;) {
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) return StateLock(file.release());
    if (errno == EINTR) continue;
    const int error = errno;
    file.reset();
    if (error == EWOULDBLOCK) return std::nullopt;
    fail("cannot lock", path, error);
  }
}

}  // namespace platform
