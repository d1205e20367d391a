// SPDX-License-Identifier: MIT
#include "platform/file_error.h"

#include <cerrno>

namespace platform {

FileError fileErrorFor(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT  // a quota: not on Windows
    case EDQUOT:
#endif
    case EFBIG:
      return FileError("Disk full");
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError("Permission denied");
    case ENOENT:
    case ENOTDIR:
      return FileError("Path not found");
    case ENAMETOOLONG:
    case EINVAL:
      return FileError("Bad file name");
    case EEXIST:  // every temporary name tried was taken
    case EMFILE:
    case ENFILE:
      return FileError("Too many files");
    case EISDIR:
    case ELOOP:
    case ENXIO:
      return FileError("Path/File access error");
    default:
      return FileError("Device I/O error");
  }
}

}  // namespace platform
