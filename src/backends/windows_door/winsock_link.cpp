// SPDX-License-Identifier: MIT
#include "backends/windows_door/winsock_link.h"

// winsock2.h brings windows.h in after itself (the other way round, the old winsock.h comes).
#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/backend.h"

namespace platform::windows_door {
namespace {

// How long a caller may leave what is sent untaken before the door takes it for a hang-up.
constexpr int kSendLimitMilliseconds = 30'000;

std::string errorText(int code) {
  return "Winsock error " + std::to_string(code);
}

[[noreturn]] void hangUp(const std::string& why) {
  throw Shutdown(kHangUpExitCode, why);
}

bool isStreamSocket(SOCKET socket) {
  int type = 0;
  int length = sizeof type;
  return ::getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0 &&
         type == SOCK_STREAM;
}

int millisecondsUntil(std::optional<Time> deadline, Time now) {
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  // Rounded up, so that the wait does not end just before the deadline and spin.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
  return static_cast<int>(std::min<long long>(left, INT_MAX));
}

}  // namespace

WinsockLink::WinsockLink(std::uintptr_t handle) : socket_(handle) {
  WSADATA data{};
  if (const int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0)
    throw UnusableSocket("cannot start Winsock: " + errorText(error));
  const auto given = static_cast<SOCKET>(handle);
  if (isStreamSocket(given)) return;
  const int why = ::WSAGetLastError();
  // A socket this process's Winsock does not know as its own: the same connection under a
  // handle it does.
  WSAPROTOCOL_INFOW info{};
  SOCKET own = INVALID_SOCKET;
  if (::WSADuplicateSocketW(given, ::GetCurrentProcessId(), &info) == 0)
    own = ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                       WSA_FLAG_NO_HANDLE_INHERIT);
  if (own == INVALID_SOCKET || !isStreamSocket(own)) {
    if (own != INVALID_SOCKET) ::closesocket(own);
    ::WSACleanup();
    throw UnusableSocket("handle " + std::to_string(handle) +
                         " is not a connected socket this program was given (" + errorText(why) +
                         ")");
  }
  socket_ = static_cast<std::uintptr_t>(own);
  ownCopy_ = true;
}

WinsockLink::~WinsockLink() {
  // The board's own handle stays open: the board goes on with the call after the door.
  if (ownCopy_) ::closesocket(static_cast<SOCKET>(socket_));
  ::WSACleanup();
}

std::string WinsockLink::receive(std::optional<Time> deadline) {
  const auto socket = static_cast<SOCKET>(socket_);
  WSAPOLLFD readable{};
  readable.fd = socket;
  readable.events = POLLRDNORM;
  const int ready = ::WSAPoll(&readable, 1, millisecondsUntil(deadline, now()));
  if (ready < 0) hangUp("cannot wait for the caller's socket: " + errorText(::WSAGetLastError()));
  if (ready == 0) return {};
  char buffer[4096];
  const int n = ::recv(socket, buffer, sizeof buffer, 0);
  if (n == 0) hangUp("the caller hung up");
  if (n < 0) {
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return {};
    hangUp("the caller's socket failed: " + errorText(error));
  }
  return std::string(buffer, static_cast<std::size_t>(n));
}

void WinsockLink::send(std::string_view bytes) {
  const auto socket = static_cast<SOCKET>(socket_);
  while (!bytes.empty()) {
    // The board may have made its socket non-blocking: wait for room, within a limit.
    WSAPOLLFD writable{};
    writable.fd = socket;
    writable.events = POLLWRNORM;
    const int ready = ::WSAPoll(&writable, 1, kSendLimitMilliseconds);
    if (ready == 0) hangUp("the caller stopped taking output");
    if (ready < 0 || (writable.revents & (POLLHUP | POLLERR | POLLNVAL)))
      hangUp("the caller hung up");
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int n = ::send(socket, bytes.data(), chunk, 0);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    const int error = ::WSAGetLastError();
    if (n < 0 && (error == WSAEWOULDBLOCK || error == WSAEINTR)) continue;
    hangUp("the caller hung up: " + errorText(error));
  }
}

Time WinsockLink::now() {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace platform::windows_door
