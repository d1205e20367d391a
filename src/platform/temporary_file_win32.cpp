// SPDX-License-Identifier: MIT
// The temporary files of a save on Win32. The writer holds a LockFileEx lock on its file while
// it is open, as the POSIX build holds flock's; a file that no process holds a lock on is one
// a save left behind.

#include <cerrno>
#include <string>

#include "platform/file_handles_win32.h"
#include "platform/host_name.h"
#include "platform/save_rules.h"
#include "platform/temporary_file.h"

namespace platform {

namespace fs = std::filesystem;

// The permissions are the directory's own on Windows; `mode` only tells whether the file may
// be written.
TemporaryFile createTemporaryFile(const fs::path& target, mode_t mode,
                                  const std::function<unsigned()>& numbers) {
  const DWORD attributes = (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  for (int attempt = 1;; ++attempt) {
    TemporaryFile file;
    file.path = temporaryName(target, numbers());
    // CREATE_NEW: never an existing file, nor what a link placed there leads to.
    win32::Handle handle =
        win32::openFile(file.path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW, attributes);
    if (!handle.valid()) {
      file.error = win32::lastErrno();
      if (file.error == EEXIST && attempt < kTemporaryNameAttempts) continue;
      return file;
    }
    // A run clearing up could have taken it for a stale one between its creation and the
    // lock, and removed it: then it is made again under another number.
    win32::lockWaiting(handle.get());
    if (!win32::stillNamed(handle.get(), file.path)) continue;
    file.fd.reset(win32::descriptorOf(std::move(handle)));
    if (!file.fd.valid()) {
      ::DeleteFileW(file.path.c_str());
      file.error = EMFILE;
    }
    return file;
  }
}

void removeStaleTemporaryFiles(const fs::path& target) {
  const fs::path directory = target.parent_path();
  const std::string targetName = hostNameOf(target.filename());
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW((directory / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    const fs::path name = found.cFileName;
    if (!isTemporaryNameOf(hostNameOf(name), targetName)) continue;
    const fs::path path = directory / name;
    // Locked: its run is still writing it. Once locked here, it is removed only if the name
    // still stands for the file that was locked.
    const win32::Handle file = win32::openFile(path, GENERIC_READ | DELETE, OPEN_EXISTING);
    if (!file.valid() || !win32::isRegularFile(file.get())) continue;
    if (win32::lockAtOnce(file.get()) == 0 && win32::stillNamed(file.get(), path))
      win32::removeOpenFile(file.get());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace platform
