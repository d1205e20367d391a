// SPDX-License-Identifier: MIT
#pragma once
// What a terminal sends back when it is asked something: recognised in its input by the key
// decoder and handed over apart from the keys, so that an answer is never typed. Pure
// functions of the reply's bytes.
//
// Recognised: the device attributes (`CSI ? Ps ; ... c`, `CSI > Pp ; Pv ; Pc c`), a private
// mode report (`CSI ? Pm ; Ps $ y`), a status string (`DCS Ps $ r Pt ST`) and a colour report
// (`OSC Ps ; Pt ST` or BEL, Ps 4 or 10-19). Any other sequence of those forms is no reply and is
// dropped as before.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

struct TerminalReply {
  enum class Kind {
    kPrimaryAttributes,    // DA1: numbers are the attributes (the class first)
    kSecondaryAttributes,  // DA2: numbers are the type, the version and the third field
    kModeReport,           // DECRPM: numbers are the mode and its state (0-4)
    kStatusString,         // DECRQSS: valid, text the setting as a control would set it ("2 q")
    kColour,               // an OSC colour: numbers are the OSC number, text what follows it
  };
  Kind kind = Kind::kPrimaryAttributes;
  std::vector<int> numbers;  // an empty parameter is -1
  std::string text;
  bool valid = true;  // a status string the terminal knew
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

using TerminalReplies = std::vector<TerminalReply>;

// The most bytes of an OSC or DCS string kept for reading as a reply; a longer one is none.
inline constexpr std::size_t kLongestReplyString = 128;

// A control sequence as a reply: `marker` the private marker (0, '?', '>'...), the parameter
// bytes after it, the intermediate bytes and the final byte. nullopt when it is no reply.
std::optional<TerminalReply> replyFromControl(char marker, std::string_view parameters,
                                              std::string_view intermediates, char final);

// An OSC (`introducer` ']') or DCS ('P') string, without its introducer and terminator, as a
// reply; nullopt when it is no reply.
std::optional<TerminalReply> replyFromString(char introducer, std::string_view body);

}  // namespace platform::terminal
