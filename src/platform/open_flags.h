// SPDX-License-Identifier: MIT
#pragma once
// The flags with which the program opens a file to read its bytes with open() and read():
// its bytes as they are (Windows' C runtime would otherwise translate line ends), and never
// handed on to a program it starts.

#include <fcntl.h>

namespace platform {

#ifdef _WIN32
inline constexpr int kOpenToReadBytes = O_RDONLY | O_BINARY | O_NOINHERIT;
// Windows opens no FIFO, so nothing can make an open wait.
inline constexpr int kOpenToReadBytesWithoutWaiting = kOpenToReadBytes;
#else
inline constexpr int kOpenToReadBytes = O_RDONLY | O_CLOEXEC;
// A FIFO put under the name makes the open return at once instead of waiting for a writer.
inline constexpr int kOpenToReadBytesWithoutWaiting = kOpenToReadBytes | O_NONBLOCK;
#endif

}  // namespace platform
