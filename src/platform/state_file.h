// SPDX-License-Identifier: MIT
#pragma once
// Files the program keeps for the user outside drive C:, in the user's state directory: each
// written whole or not at all, so that a crash or a power cut leaves either the old file or
// the new one, and a lock that tells a file a running copy of the program holds from one a
// copy left behind.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {

// Makes `directory` and its missing parents, readable by the user alone. Throws
// std::system_error when it cannot.
void makePrivateDirectory(const std::filesystem::path& directory);

// Replaces `path` with `bytes`: a temporary file beside it, written, flushed to the disk and
// renamed over it, then the directory flushed too. Throws std::system_error naming the step
// that failed; the old file is then as it was.
void replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The first `limit` bytes of a regular file, or nothing when there is no such file (a link
// is not followed). Throws std::system_error when it is there but cannot be read.
std::optional<std::string> readStateFile(const std::filesystem::path& path, std::size_t limit);

// Removes `path` if it is there. Throws std::system_error when it is there and stays.
void removeStateFile(const std::filesystem::path& path);

// An exclusive lock on a file, held for as long as the object lives; the file is made when
// it is missing and stays when the lock ends.
class StateLock {
 public:
  // The lock on `path`, or nothing when another process holds it. Throws std::system_error
  // when the file cannot be opened or made.
  static std::optional<StateLock> tryTake(const std::filesystem::path& path);

 private:
  explicit StateLock(int fd) : fd_(fd) {}
  UniqueFd fd_;  // closing it lets the lock go
};

}  // namespace platform
