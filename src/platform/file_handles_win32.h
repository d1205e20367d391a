// SPDX-License-Identifier: MIT
#pragma once
// What the Windows build's file code shares: Win32 error codes as the error numbers the rest
// of the program knows, file handles closed however a block is left, and the identity of an
// open file. Windows only.

#include <windows.h>

#include <filesystem>
#include <string_view>
#include <utility>

namespace platform::win32 {

// The errno value that stands for a Win32 error code (EIO for one without a counterpart).
int errnoFor(DWORD error);
// errnoFor(GetLastError()).
int lastErrno();

// A file handle, closed when the object ends.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void reset();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Opens `path` with CreateFileW. Every other opener may read, write, rename and remove it (as
// on POSIX, where an open file never stands in another's way); a link is opened itself,
// never followed.
Handle openFile(const std::filesystem::path& path, DWORD access, DWORD creation,
                DWORD flags = FILE_ATTRIBUTE_NORMAL);

// The C runtime's descriptor that owns `handle` from now on (-1, the handle closed, when
// none may be made), and the handle of such a descriptor.
int descriptorOf(Handle handle);
HANDLE handleOf(int fd);

// Which file an open handle is: its volume and its number on that volume.
struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  DWORD attributes = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// False when the handle tells nothing.
bool identify(HANDLE handle, FileIdentity& identity);
// Whether the handle is of a regular file on a disk: not a directory, a link, a device or a
// pipe.
bool isRegularFile(HANDLE handle);
// Whether `path` still names the very file `handle` is open on.
bool stillNamed(HANDLE handle, const std::filesystem::path& path);

// Writes all of `bytes`; the error number of a failure, or 0.
int writeAll(HANDLE handle, std::string_view bytes);

// Removes the file `handle` is open on (opened with DELETE access), whatever its name is
// now; the error number of a failure, or 0.
int removeOpenFile(HANDLE handle);

// An exclusive lock on `handle`'s file, taken at once or not at all: 0, or EWOULDBLOCK when
// another handle holds it, or another error number. It lies far past any byte a file holds,
// so that it never stands in the way of reading or writing the file; closing the handle
// lets it go.
int lockAtOnce(HANDLE handle);
// The same, waiting for it.
int lockWaiting(HANDLE handle);

}  // namespace platform::win32
