// SPDX-License-Identifier: MIT
#pragma once
// Keeping the file a save replaces under the backup name (NAME.APP kept as NAME.BAK), never
// through a link: the file is first put under a hidden temporary name of the backup (a hard
// link, or where none may be made a copy with the same permissions and times), then renamed
// over the backup, so that the backup name always names one whole file. The backup that this
// replaces is set aside until the save is in place, so that a save that fails after all
// leaves both names as they were.

#include <sys/stat.h>

#include <filesystem>

#include "platform/unique_fd.h"

namespace platform {

// What a name stood for at one moment, looked at without following a link.
struct FileSeen {
  bool exists = false;
  struct stat status {};
};
FileSeen seeFile(const std::filesystem::path& name);

// Whether `now` is the file `then` saw: the same file, or a regular file of the same size and
// modification time (as a backup copy is of the file it copies).
bool sameAs(const FileSeen& then, const FileSeen& now);

class BackupStep {
 public:
  BackupStep() = default;
  // Drops the backup set aside, if keep() was the last word.
  ~BackupStep();
  BackupStep(const BackupStep&) = delete;
  BackupStep& operator=(const BackupStep&) = delete;

  // Puts `replaced`, the regular file `target` names, under the name `backup` too, replacing
  // what that name held. The error number of a failure (ELOOP when `target` no longer names
  // `replaced`), with both names left as they were, or 0.
  int keep(const std::filesystem::path& target, const FileSeen& replaced,
           const std::filesystem::path& backup);
  // The save failed after keep(): the backup name gets back what it held before.
  void undo();

 private:
  std::filesystem::path backup_;
  std::filesystem::path setAside_;  // a second name of the backup replaced, if there was one
  UniqueFd setAsideFd_;             // held (and locked) so that it is not taken for stale
  bool kept_ = false;
};

}  // namespace platform
