// SPDX-License-Identifier: MIT
#include "backends/terminal_keys/terminal_replies.h"

#include <algorithm>
#include <utility>

namespace platform::terminal {
namespace {

constexpr int kNumberLimit = 1'000'000;

// `;`-separated decimal numbers; an empty one is -1. nullopt for anything else.
std::optional<std::vector<int>> numbersOf(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  numbers.push_back(-1);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& value = numbers.back();
      value = value < 0 ? c - '0' : std::min(value * 10 + (c - '0'), kNumberLimit);
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The leading decimal number of `text` and what follows it.
std::optional<std::pair<int, std::string_view>> leadingNumber(std::string_view text) {
  std::size_t digits = 0;
  int value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = std::min(value * 10 + (text[digits] - '0'), kNumberLimit);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return std::pair{value, text.substr(digits)};
}

// Printable ASCII only: the text may be sent back to the terminal later.
bool printable(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

std::optional<TerminalReply> replyFromControl(char marker, std::string_view parameters,
                                              std::string_view intermediates, char final) {
  auto numbers = numbersOf(parameters);
  if (!numbers) return std::nullopt;
  TerminalReply reply;
  reply.numbers = std::move(*numbers);
  if (final == 'c' && intermediates.empty() && marker == '?') {
    reply.kind = TerminalReply::Kind::kPrimaryAttributes;
  } else if (final == 'c' && intermediates.empty() && marker == '>') {
    reply.kind = TerminalReply::Kind::kSecondaryAttributes;
  } else if (final == 'y' && intermediates == "$" && marker == '?' && reply.numbers.size() == 2) {
    reply.kind = TerminalReply::Kind::kModeReport;
  } else {
    return std::nullopt;
  }
  return reply;
}

std::optional<TerminalReply> replyFromString(char introducer, std::string_view body) {
  if (body.size() > kLongestReplyString || !printable(body)) return std::nullopt;
  auto number = leadingNumber(body);
  if (!number) return std::nullopt;
  auto [value, rest] = *number;
  TerminalReply reply;
  if (introducer == 'P') {
    // `1 $ r` and the setting for a valid request, `0 $ r` for one the terminal does not
    // know (some older terminals swapped the two: a setting that reads well counts).
    if (!rest.starts_with("$r") || value > 1) return std::nullopt;
    reply.kind = TerminalReply::Kind::kStatusString;
    reply.text = std::string(rest.substr(2));
    reply.valid = value == 1 || !reply.text.empty();
    return reply;
  }
  if (introducer == ']') {
    // The colour numbers: 4 the palette, 10-19 the dynamic colours (12 the cursor's).
    const bool colour = value == 4 || (value >= 10 && value <= 19);
    if (!colour || !rest.starts_with(';')) return std::nullopt;
    reply.kind = TerminalReply::Kind::kColour;
    reply.numbers = {value};
    reply.text = std::string(rest.substr(1));
    // A question echoed back, or nothing, answers nothing.
    if (reply.text.empty() || reply.text == "?") return std::nullopt;
    return reply;
  }
  return std::nullopt;
}

}  // namespace platform::terminal
