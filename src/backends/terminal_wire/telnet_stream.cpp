// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/telnet_stream.h"

#include <cstdint>

namespace platform::terminal {
namespace {

constexpr std::uint8_t kIac = 0xFF;
constexpr std::uint8_t kSe = 0xF0;  // end of a suboption
constexpr std::uint8_t kSb = 0xFA;  // start of a suboption
constexpr std::uint8_t kWill = 0xFB;
constexpr std::uint8_t kDont = 0xFE;
constexpr std::uint8_t kNaws = 31;  // the window size: columns and rows, 16 bits each

}  // namespace

std::string TelnetInput::filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
          continue;
        }
        // CR LF and CR NUL are one Enter; a CR alone is one too.
        if (afterCr_ && (b == '\n' || b == 0)) {
          afterCr_ = false;
          continue;
        }
        afterCr_ = b == '\r';
        out += c;
        continue;
      case State::kCommand:
        afterCr_ = false;
        if (b == kIac) {
          out += c;  // a doubled IAC is the byte FF
          state_ = State::kData;
        } else if (b == kSb) {
          state_ = State::kSubnegotiation;
          subnegotiation_.clear();
        } else if (b >= kWill && b <= kDont) {
          state_ = State::kOption;
        } else {
          state_ = State::kData;  // a two-byte command: NOP, AYT, GA, BRK...
        }
        continue;
      case State::kOption:
        state_ = State::kData;
        continue;
      case State::kSubnegotiation:
        if (b == kIac)
          state_ = State::kSubnegotiationCommand;
        else if (subnegotiation_.size() < 16)
          subnegotiation_ += c;
        continue;
      case State::kSubnegotiationCommand:
        if (b == kSe) {
          endSubnegotiation();
          state_ = State::kData;
        } else {
          if (b == kIac && subnegotiation_.size() < 16) subnegotiation_ += c;
          state_ = State::kSubnegotiation;
        }
        continue;
    }
  }
  return out;
}

void TelnetInput::endSubnegotiation() {
  const auto byte = [this](std::size_t i) {
    return static_cast<int>(static_cast<std::uint8_t>(subnegotiation_[i]));
  };
  if (subnegotiation_.size() != 5 || byte(0) != kNaws) return;
  const int columns = byte(1) << 8 | byte(2);
  const int rows = byte(3) << 8 | byte(4);
  if (columns > 0 && rows > 0) windowSize_ = WindowSize{columns, rows};
}

std::string telnetEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace platform::terminal
