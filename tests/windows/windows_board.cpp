// SPDX-License-Identifier: MIT
// A Windows board's part in starting a door, for the end-to-end test under Wine: connects to
// the caller (the test, listening on 127.0.0.1), writes a DOOR32.SYS naming that socket's
// handle (comm type 2), lets the door inherit the handle, runs it and returns its exit code.
//
//     windows_board PORT DROPFILE DOOR [ARGUMENTS...]

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const char* what, unsigned long error) {
  std::fprintf(stderr, "windows_board: %s (error %lu)\n", what, error);
  return 125;
}

// The Windows command line for `arguments`, each in quotes (the test's have no quotes in them).
std::string commandLine(int count, char** arguments) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ' ';
    line += '"';
    line += arguments[i];
    line += '"';
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: windows_board PORT DROPFILE DOOR [ARGUMENTS...]\n", stderr);
    return 125;
  }
  WSADATA data{};
  if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0)
    return fail("cannot start Winsock", static_cast<unsigned long>(error));
  const SOCKET caller = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (caller == INVALID_SOCKET) return fail("cannot make a socket", WSAGetLastError());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(argv[1])));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return fail("cannot reach the caller", WSAGetLastError());
  if (!SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT,
                            HANDLE_FLAG_INHERIT))
    return fail("cannot let the door inherit the socket", GetLastError());

  // As boards write it: comm type, handle, baud, board, user number, real name, alias,
  // security level, minutes left, emulation (1 ANSI), node.
  std::FILE* drop = std::fopen(argv[2], "wb");
  if (drop == nullptr) return fail("cannot write the drop file", GetLastError());
  std::fprintf(drop,
               "2\r\n%llu\r\n115200\r\nTovaro Hub BBS\r\n12\r\nAnne Lindqvist\r\nsysanne\r\n"
               "100\r\n42\r\n1\r\n3\r\n",
               static_cast<unsigned long long>(caller));
  if (std::fclose(drop) != 0) return fail("cannot write the drop file", GetLastError());

  std::string line = commandLine(argc - 3, argv + 3);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION door{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &door))
    return fail("cannot start the door", GetLastError());
  WaitForSingleObject(door.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(door.hProcess, &code);
  CloseHandle(door.hThread);
  CloseHandle(door.hProcess);
  // The board hangs up after the door, as it would at the end of the call.
  closesocket(caller);
  WSACleanup();
  return static_cast<int>(code);
}
