// SPDX-License-Identifier: MIT
// On Windows a directory's rights are in its access control list, which no call answers
// short of trying: a directory that can be listed can be searched, and whether it may be
// written shows when a save is made (a refused save says so, and keeps the form's values).

#include <windows.h>

#include <cerrno>

#include "cli/directory_access.h"

namespace cli {

bool mayAccess(const std::filesystem::path& directory, Access access) {
  if (access == Access::kWrite) return true;
  const std::filesystem::path pattern = (directory.empty() ? "." : directory) / L"*";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    ::FindClose(search);
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return true;  // nothing in it, not even "."
  errno = error == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
  return false;
}

}  // namespace cli
