// SPDX-License-Identifier: MIT
#pragma once
// The hidden temporary files a file is written to before it is renamed into place:
// ".NAME.APP.NNNNNN.tmp" beside the file NAME.APP. The process writing one holds a lock on
// it, so that one left behind by a save that never finished (a killed process, a crash, a
// power cut) is told apart from one being written at that moment by another run.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {

// The temporary name with `number` (0 to 999999) beside `target`.
std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned number);

// Whether `entry` is a temporary name of the file named `targetName`, whose letters match
// without regard to case (as the file's own name does).
bool isTemporaryNameOf(std::string_view entry, std::string_view targetName);

// A new temporary file beside `target`, created with the permissions `mode` (less the
// umask), open for writing and locked for as long as it stays open; `fd` owns nothing and `error`
// the error number when none could be made: EEXIST when every number tried was taken.
struct TemporaryFile {
  std::filesystem::path path;
  UniqueFd fd;
  int error = 0;
};
TemporaryFile createTemporaryFile(const std::filesystem::path& target, mode_t mode = 0666);
// The same with the numbers to try drawn from `numbers` instead of at random.
TemporaryFile createTemporaryFile(const std::filesystem::path& target, mode_t mode,
                                  const std::function<unsigned()>& numbers);

// Removes the temporary files of `target` that no process holds a lock on, and nothing else:
// only regular files of exactly that name pattern that this user may remove. A directory that
// cannot be listed is left as it is.
void removeStaleTemporaryFiles(const std::filesystem::path& target);

}  // namespace platform
