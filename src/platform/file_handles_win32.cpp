// SPDX-License-Identifier: MIT
#include "platform/file_handles_win32.h"

#include <io.h>

#include <cerrno>
#include <climits>

namespace platform::win32 {

namespace {

// The lock's byte: beyond the largest file NTFS holds.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

int lock(HANDLE handle, DWORD flags) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &at)) return 0;
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return EWOULDBLOCK;
  return errnoFor(error);
}

}  // namespace

int errnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOTSUP;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

int lastErrno() {
  return errnoFor(::GetLastError());
}

void Handle::reset() {
  if (valid()) ::CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

Handle openFile(const std::filesystem::path& path, DWORD access, DWORD creation, DWORD flags) {
  return Handle(::CreateFileW(path.c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              creation, flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

int descriptorOf(Handle handle) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), 0);
  if (fd >= 0) handle.release();
  return fd;
}

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool identify(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.indexHigh = information.nFileIndexHigh;
  identity.indexLow = information.nFileIndexLow;
  identity.attributes = information.dwFileAttributes;
  return true;
}

bool isRegularFile(HANDLE handle) {
  FileIdentity identity;
  return ::GetFileType(handle) == FILE_TYPE_DISK && identify(handle, identity) &&
         (identity.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool stillNamed(HANDLE handle, const std::filesystem::path& path) {
  const Handle named = openFile(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  FileIdentity opened;
  FileIdentity now;
  return named.valid() && identify(handle, opened) && identify(named.get(), now) &&
         opened.volume == now.volume && opened.indexHigh == now.indexHigh &&
         opened.indexLow == now.indexLow;
}

int writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > INT_MAX ? INT_MAX : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return lastErrno();
    bytes.remove_prefix(written);
  }
  return 0;
}

int removeOpenFile(HANDLE handle) {
  FILE_DISPOSITION_INFO remove{};
  remove.DeleteFile = TRUE;
  if (::SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove)) return 0;
  return lastErrno();
}

int lockAtOnce(HANDLE handle) {
  return lock(handle, LOCKFILE_FAIL_IMMEDIATELY);
}

int lockWaiting(HANDLE handle) {
  return lock(handle, 0);
}

}  // namespace platform::win32
