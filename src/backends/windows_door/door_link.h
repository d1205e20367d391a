// SPDX-License-Identifier: MIT
#pragma once
// The caller's connection as the door backend sees it: bytes in, bytes out, and a clock. On
// Windows it is the board's Winsock socket (winsock_link.h); the tests give a scripted one
// with a virtual clock.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock_time.h"

namespace platform::windows_door {

// The exit code of a run the caller ended by hanging up: the Unix program's (128 + SIGHUP).
inline constexpr int kHangUpExitCode = 129;

class DoorLink {
 public:
  virtual ~DoorLink() = default;

  // Waits until the caller's bytes come or `deadline` passes (none: until bytes come) and
  // returns what came; empty once the deadline has passed. Throws platform::Shutdown when the
  // caller hung up or the run must end from outside.
  virtual std::string receive(std::optional<Time> deadline) = 0;

  // Sends all of `bytes`. Throws platform::Shutdown when the caller hung up or has stopped
  // taking what is sent.
  virtual void send(std::string_view bytes) = 0;

  // A monotonic clock.
  virtual Time now() = 0;

  // Throws platform::Shutdown, as receive would, when the run must end from outside; cheap
  // when nothing came.
  virtual void checkShutdown() {}
};

}  // namespace platform::windows_door
