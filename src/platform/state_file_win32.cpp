// SPDX-License-Identifier: MIT
// The user's state files on Win32: written whole with a rename that goes through to the disk,
// read up to a limit, and locked with LockFileEx.

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/file_handles_win32.h"
#include "platform/state_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
  throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  fail(what, path, win32::lastErrno());
}

}  // namespace

void makePrivateDirectory(const fs::path& directory) {
  if (directory.empty()) return;
  const DWORD attributes = ::GetFileAttributesW(directory.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) fail("not a directory:", directory, ENOTDIR);
    return;
  }
  if (directory.has_parent_path() && directory.parent_path() != directory)
    makePrivateDirectory(directory.parent_path());
  // The directory's permissions are those it inherits: below the user's profile, the user's.
  if (!::CreateDirectoryW(directory.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    fail("cannot make the directory", directory);
}

void replaceFileAtomically(const fs::path& path, std::string_view bytes) {
  fs::path temporary = path;
  temporary += ".new";
  {
    // CREATE_NEW after a removal: never through a link planted under the temporary name.
    ::DeleteFileW(temporary.c_str());
    const win32::Handle file = win32::openFile(temporary, GENERIC_WRITE, CREATE_NEW);
    if (!file.valid()) fail("cannot create", temporary);
    if (const int error = win32::writeAll(file.get(), bytes); error != 0) {
      ::DeleteFileW(temporary.c_str());
      fail("cannot write", temporary, error);
    }
    if (!::FlushFileBuffers(file.get())) {
      const int error = win32::lastErrno();
      ::DeleteFileW(temporary.c_str());
      fail("cannot flush", temporary, error);
    }
  }
  if (!::MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int error = win32::lastErrno();
    ::DeleteFileW(temporary.c_str());
    fail("cannot rename to", path, error);
  }
}

std::optional<std::string> readStateFile(const fs::path& path, std::size_t limit) {
  const win32::Handle file = win32::openFile(path, GENERIC_READ, OPEN_EXISTING);
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    fail("cannot open", path, win32::errnoFor(error));
  }
  if (!win32::isRegularFile(file.get())) fail("not a regular file:", path, EINVAL);
  std::string bytes;
  char block[4096];
  while (bytes.size() < limit) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), block, sizeof block, &got, nullptr)) fail("cannot read", path);
    if (got == 0) break;
    bytes.append(block, std::min(static_cast<std::size_t>(got), limit - bytes.size()));
  }
  return bytes;
}

void removeStateFile(const fs::path& path) {
  if (!::DeleteFileW(path.c_str())) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      fail("cannot remove", path, win32::errnoFor(error));
  }
}

std::optional<StateLock> StateLock::tryTake(const fs::path& path) {
  win32::Handle file = win32::openFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (!file.valid()) fail("cannot open", path);
  const int locked = win32::lockAtOnce(file.get());
  if (locked == EWOULDBLOCK) return std::nullopt;
  if (locked != 0) fail("cannot lock", path, locked);
  const int fd = win32::descriptorOf(std::move(file));
  if (fd < 0) fail("cannot open", path, EMFILE);
  return StateLock(fd);
}

}  // namespace platform
