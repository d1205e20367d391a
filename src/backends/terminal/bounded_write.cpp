// SPDX-License-Identifier: MIT
#include "backends/terminal/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform::terminal {
namespace {

// Writes to a descriptor for a limited time, so that a stalled terminal cannot hold the program
// up. writeWithin measures its limit on this monotonic clock, which setting the system time does
// not disturb, and sendLeaveWithin makes a second attempt when the first falls short.
long long nowMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool writeWithin(int fd, const char* bytes, std::size_t length, int limitMilliseconds) {
  const int flags = ::fcntl(fd, F_GETFL);
  // A blocking write could outlast the deadline.
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const long long deadline = nowMilliseconds() + limitMilliseconds;
  bool failed = false;
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      failed = true;
      break;
    }
    // Checked only after a write, so a limit of 0 still gives one attempt.
    const long long left = deadline - nowMilliseconds();
    if (left <= 0) break;
    pollfd writable{fd, POLLOUT, 0};
    ::poll(&writable, 1, static_cast<int>(left));
  }
  // The flag belongs to the open file, which other descriptors may share.
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags);
  return !failed && length == 0;
}

void sendLeaveWithin(int fd, const char* bytes, std::size_t length, int limitMilliseconds) {
  if (writeWithin(fd, bytes, length, limitMilliseconds)) return;
  ::tcflush(fd, TCOFLUSH);
  // CAN makes a terminal abandon a half-received escape sequence, so the repeated bytes start
  // afresh.
  static constexpr char kCancel = '\x18';
  if (writeWithin(fd, &kCancel, 1, 0)) writeWithin(fd, bytes, length, 0);
}

}  // namespace platform::terminal
