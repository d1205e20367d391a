// SPDX-License-Identifier: MIT
// The DOS layer's view of the host's files on Win32: the drives are the system's, with their
// letters as they are; names are read as UTF-16 and held as UTF-8, so that a long name gets
// the same 8.3 alias as on a POSIX system. The file system's own 8.3 names are never used:
// a name is there only under its long name.

#include <algorithm>
#include <cerrno>
#include <cwctype>

#include "platform/file_handles_win32.h"
#include "platform/host_directory.h"
#include "platform/host_name.h"

namespace platform::host {

namespace fs = std::filesystem;

namespace {

constexpr int kDrives = 26;

// What `path` names, with FindFirstFileW so that a name found only as the file system's 8.3
// alias of another, or in other letters, counts as not there; a wildcard is never a name.
std::optional<WIN32_FIND_DATAW> findName(const fs::path& path) {
  const std::wstring& text = path.native();
  if (text.find_first_of(L"*?") != std::wstring::npos || !path.has_filename()) return std::nullopt;
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      ::FindFirstFileExW(text.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  ::FindClose(search);
  // The name itself, in its own letters: a name in other letters is found, as on POSIX, from
  // the directory's listing, so that a save replaces the file under the name it has.
  if (path.filename().native() != found.cFileName) return std::nullopt;
  return found;
}

// Follows a link: the attributes of what it leads to.
DWORD attributesAt(const fs::path& path) {
  if (path == path.root_path()) return ::GetFileAttributesW(path.c_str());
  if (!findName(path)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(path.c_str());
}

EntryKind kindOf(const WIN32_FIND_DATAW& found) {
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::kLink;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::kDirectory;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::kOther;
  return EntryKind::kRegular;
}

}  // namespace

bool isDirectoryAt(const fs::path& path) {
  const DWORD attributes = attributesAt(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isRegularFileAt(const fs::path& path) {
  const DWORD attributes = attributesAt(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool existsAt(const fs::path& path) {
  return path == path.root_path() ? isDirectoryAt(path) : findName(path).has_value();
}

std::optional<std::vector<Entry>> listDirectory(const fs::path& directory,
                                                const std::function<void()>& checkpoint) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW((directory / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // An empty drive's root has not even "." to find.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::vector<Entry>{};
    errno = win32::errnoFor(error);
    return std::nullopt;
  }
  std::vector<Entry> entries;
  try {
    do {
      if (checkpoint) checkpoint();
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L"..")
        entries.push_back({hostNameOf(fs::path(name)), kindOf(found)});
    } while (::FindNextFileW(search, &found));
  } catch (...) {
    ::FindClose(search);
    throw;
  }
  ::FindClose(search);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

void returnFreedMemory() {}

int driveOf(const fs::path& path) {
  const std::wstring root = path.root_name().native();
  if (root.size() == 2 && root[1] == L':' && std::iswalpha(root[0]))
    return static_cast<int>(std::towupper(root[0]) - L'A');
  return 2;  // a network path: taken as drive C
}

std::optional<fs::path> driveRoot(int drive) {
  if (drive < 0 || drive >= kDrives || (::GetLogicalDrives() & (DWORD{1} << drive)) == 0)
    return std::nullopt;
  const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', 0};
  return fs::path(root);
}

fs::path fallbackDirectory() {
  return "C:\\";
}

}  // namespace platform::host
