// SPDX-License-Identifier: MIT
#pragma once
// The telnet socket a Windows board hands its door: the SOCKET handle it names on line 2 of
// DOOR32.SYS, inherited by the door's process. Windows only.
//
// The handle is used as it is where this process's Winsock knows it; where it does not
// (a layered provider in between, or Wine, whose Winsock knows only the sockets its own
// process made), the socket is taken over through WSADuplicateSocket into this process, which
// gives the same connection a handle this process's Winsock knows. Waits are WSAPoll with
// time limits; a send the caller does not take within a bounded time is a hang-up.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backends/windows_door/door_link.h"

namespace platform::windows_door {

// The handle names no socket this process can use; what() says why.
struct UnusableSocket : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WinsockLink : public DoorLink {
 public:
  // Starts Winsock and takes over the inherited socket `handle`. Throws UnusableSocket.
  explicit WinsockLink(std::uintptr_t handle);
  ~WinsockLink() override;
  WinsockLink(const WinsockLink&) = delete;
  WinsockLink& operator=(const WinsockLink&) = delete;

  std::string receive(std::optional<Time> deadline) override;
  void send(std::string_view bytes) override;
  Time now() override;

 private:
  std::uintptr_t socket_;  // a SOCKET
  bool ownCopy_ = false;   // socket_ is this process's duplicate, closed at the end
};

}  // namespace platform::windows_door
