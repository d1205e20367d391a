// SPDX-License-Identifier: MIT
#pragma once
// Writing to a terminal that may have stopped reading (a stalled ssh link, a frozen
// emulator) without being held by it. Async-signal-safe, so that the signal handlers use it
// too: write(), poll(), fcntl(), tcflush() and clock_gettime() only.

#include <cstddef>

namespace platform::terminal {

// How long the bytes that give the terminal back are tried before the terminal is taken to
// have stopped reading.
inline constexpr int kLeaveLimitMilliseconds = 1000;

// Writes `length` bytes to `fd`, waiting for room for at most `limitMilliseconds` in all.
// The descriptor is non-blocking meanwhile; its flags are as before afterwards. Whether every
// byte was written.
bool writeWithin(int fd, const char* bytes, std::size_t length, int limitMilliseconds);

// Sends the bytes that give the terminal back, for at most `limitMilliseconds`. When the
// terminal has not taken them by then, the output it has not read yet is discarded and they
// are queued once more, after a CAN that ends any sequence cut short, so that the terminal
// gets its modes back as soon as it reads again.
void sendLeaveWithin(int fd, const char* bytes, std::size_t length, int limitMilliseconds);

}  // namespace platform::terminal
