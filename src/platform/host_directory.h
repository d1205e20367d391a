// SPDX-License-Identifier: MIT
#pragma once
// What the DOS layer asks of the host's file system: whether a name is there and of which
// kind, a directory's entries, and the drives. POSIX systems have one drive, C:, whose root
// is "/"; on Windows the drives are the system's own, with their letters.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// The kinds of entry a listing tells apart; kUnknown where the file system does not say.
enum class EntryKind : unsigned char { kUnknown, kRegular, kDirectory, kLink, kOther };

struct Entry {
  std::string name;  // UTF-8 (host_name.h)
  EntryKind kind = EntryKind::kUnknown;
};

// Links followed:
bool isDirectoryAt(const std::filesystem::path& path);
bool isRegularFileAt(const std::filesystem::path& path);
// A link not followed: whether the name itself is there.
bool existsAt(const std::filesystem::path& path);

// The entries of a directory ("." and ".." left out), sorted by name, or nothing when it
// cannot be read. `checkpoint` is called between entries (it may throw to end the reading).
std::optional<std::vector<Entry>> listDirectory(const std::filesystem::path& directory,
                                                const std::function<void()>& checkpoint);

// Gives memory freed after a large listing back to the system, where the allocator keeps it.
void returnFreedMemory();

// The drive a host path lies on (0 for A, 2 for C), and the root of a drive that exists.
int driveOf(const std::filesystem::path& path);
std::optional<std::filesystem::path> driveRoot(int drive);

// Where the emulated machine starts when the working directory cannot be read.
std::filesystem::path fallbackDirectory();

}  // namespace platform::host
