// SPDX-License-Identifier: MIT
#pragma once
// Small checks on what stat tells of a file: whether two results describe one file, and
// whether this user may remove or replace a name in a directory.

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The same device and inode, whatever names or descriptors they were taken through.
inline bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether this user may remove or replace an entry owned by `owner` in a directory
// (`directory`) that it may write: in a sticky directory (such as /tmp), only the entry's
// owner, the directory's owner or root may.
inline bool mayRemove(const struct stat& directory, uid_t owner) {
  const uid_t self = ::geteuid();
  return (directory.st_mode & S_ISVTX) == 0 || self == 0 || owner == self ||
         directory.st_uid == self;
}

}  // namespace platform
