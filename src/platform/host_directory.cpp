// SPDX-License-Identifier: MIT
#include "platform/host_directory.h"

#include <dirent.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

namespace platform::host {

namespace fs = std::filesystem;

namespace {

constexpr int kDriveC = 2;

EntryKind kindOf(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::kRegular;
    case DT_DIR:
      return EntryKind::kDirectory;
    case DT_LNK:
      return EntryKind::kLink;
    case DT_UNKNOWN:
      return EntryKind::kUnknown;
    default:
      return EntryKind::kOther;
  }
}

}  // namespace

bool isDirectoryAt(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFileAt(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool existsAt(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::vector<Entry>> listDirectory(const fs::path& directory,
                                                const std::function<void()>& checkpoint) {
  DIR* stream = ::opendir(directory.c_str());
  if (!stream) return std::nullopt;
  std::vector<Entry> entries;
  try {
    while (const dirent* entry = ::readdir(stream)) {
      if (checkpoint) checkpoint();
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..")
        entries.push_back({std::string(name), kindOf(entry->d_type)});
    }
  } catch (...) {
    ::closedir(stream);
    throw;
  }
  ::closedir(stream);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

void returnFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

int driveOf(const fs::path&) {
  return kDriveC;
}

std::optional<fs::path> driveRoot(int drive) {
  if (drive != kDriveC) return std::nullopt;
  return fs::path("/");
}

fs::path fallbackDirectory() {
  return "/";
}

}  // namespace platform::host
