// SPDX-License-Identifier: MIT
#pragma once
// Raw telnet on a socket a board hands the program: the board has already agreed the options
// with the caller's terminal, so what comes is the caller's bytes with telnet's commands among
// them. Input: commands (IAC and what follows it, suboptions up to IAC SE) are taken out, a
// doubled IAC is one FF byte, and the CR LF or CR NUL a terminal sends for Enter is one CR.
// Output: every FF byte is doubled, so that the terminal shows it rather than reading a command.
// The window size a terminal reports (NAWS, option 31) is kept for the backend. Pure: no I/O.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::terminal {

class TelnetInput {
 public:
  // The caller's bytes in `bytes`; a command or a CR split between two reads is completed by
  // the next.
  std::string filter(std::string_view bytes);

  struct WindowSize {
    int columns;
    int rows;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
  };
  // The last window size the terminal reported since the last call, if it reported one.
  std::optional<WindowSize> takeWindowSize() { return std::exchange(windowSize_, std::nullopt); }

 private:
  void endSubnegotiation();

  enum class State { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationCommand };
  State state_ = State::kData;
  bool afterCr_ = false;
  std::string subnegotiation_;  // the suboption's bytes so far, a doubled IAC as one FF
  std::optional<WindowSize> windowSize_;
};

// `bytes` with every FF doubled.
std::string telnetEscape(std::string_view bytes);

}  // namespace platform::terminal
