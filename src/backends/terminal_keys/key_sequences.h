// SPDX-License-Identifier: MIT
#pragma once
// The grammar of what terminals send: the first complete piece of a run of bytes, and what it
// means. Pure functions; the key decoder keeps the state between the pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "backends/terminal_keys/pc_key_forms.h"
#include "backends/terminal_keys/terminal_replies.h"
#include "platform/cp437.h"
#include "platform/input_event.h"

namespace platform::terminal::detail {

// A control sequence that has not ended by this length is dropped to its end.
inline constexpr std::size_t kLongestSequence = 255;

// How far a control sequence too long to hold had come when it was cut off.
enum class SkipState { kCsiParameters, kCsiIntermediates, kSs3Parameters };

// One piece of input and what it means.
struct Token {
  enum class Kind {
    kNeedMore,
    kSwallow,
    kKey,
    kNamed,
    kSgrMouse,
    kX10Mouse,
    kPasteStart,
    kString,  // an OSC, DCS, APC or PM string begins; `introducer` names it
    kReply,   // a terminal's reply, in `reply`
    kTooLong,
    kCtermReply,  // a CTerm terminal (SyncTERM and its kin) answering the device-attributes query
  };
  Kind kind = Kind::kSwallow;
  std::size_t length = 0;
  KeyPress key{};
  NamedKey named = NamedKey::kF1;
  Modifiers modifiers{};
  int button = 0, x = 0, y = 0;
  bool release = false;
  SkipState skip = SkipState::kCsiParameters;  // where a sequence too long to hold broke off
  char introducer = 0;                         // of a string: ']', 'P', '_' or '^'
  std::optional<TerminalReply> reply = std::nullopt;
};

// The first piece of `bytes` (which are not empty): kNeedMore when the bytes may still
// become a longer piece.
Token parseToken(std::string_view bytes, Charset charset);

// One character of typed text: UTF-8, a code page 437 byte, or (ASCII) a Latin-1 byte.
Token textToken(std::string_view bytes, Charset charset);

inline std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}
inline bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
inline bool isParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
inline bool isIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
inline bool isSs3Parameter(std::uint8_t b) {
  return (b >= '0' && b <= '9') || b == ';';
}

}  // namespace platform::terminal::detail
