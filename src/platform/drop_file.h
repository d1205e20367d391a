// SPDX-License-Identifier: MIT
#pragma once
// What a bulletin-board system tells a door about the call in progress: the drop file it
// writes before it starts the door. Three kinds are read, told apart by the file's name
// (matched ignoring case) or, under any other name, by their content:
//   DOOR32.SYS   line 1 link (0 local, 1 serial, 2 telnet), 2 its handle, 4 the board's name,
//                6 the caller's real name, 7 the alias, 9 minutes left, 10 emulation
//                (0 ASCII, 1 ANSI and up), 11 the node;
//   DOOR.SYS     line 1 the port ("COM0:" local), 4 the node, 10 the caller's name,
//                18 seconds left, 19 minutes left, 20 GR (graphics) or NG (none);
//   DORINFOn.DEF line 1 the board's name, 7 and 8 the caller's first and last name,
//                10 graphics (0 ASCII), 12 minutes left; the node is the n of the name.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The file is not a drop file this program reads, or cannot be read; what() says which and
// why, naming the file.
struct DropFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DropFile {
  enum class Kind { kDoor32Sys, kDoorSys, kDorInfo };
  // How the caller is connected: at the board's own keyboard, by modem, or by telnet on the
  // socket `handle` (inherited by the door).
  enum class Link { kLocal, kSerial, kTelnet };

  Kind kind = Kind::kDoor32Sys;
  Link link = Link::kLocal;
  std::optional<int> handle;  // DOOR32.SYS line 2, where it is a number
  std::string boardName;
  std::string realName;  // as the board has it, in the board's code page
  std::string alias;
  std::optional<std::chrono::seconds> timeLeft;
  bool ansi = true;  // false where the caller's terminal takes plain ASCII only
  int node = 1;
};

// The name of a kind, as a board writes it ("DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF").
std::string_view dropFileKindName(DropFile::Kind kind);

// Reads `text`, the content of a drop file called `name` (the file's name only, no directory).
// Throws DropFileError for anything that is not a drop file of the three kinds.
DropFile parseDropFile(std::string_view name, std::string_view text);

// Reads the drop file at `path`. Throws DropFileError when it cannot be read or is not one.
DropFile readDropFile(const std::filesystem::path& path);

}  // namespace platform
