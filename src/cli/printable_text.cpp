// SPDX-License-Identifier: MIT
#include "cli/printable_text.h"

#include <cstdint>

namespace cli {
namespace {

// The length of the UTF-8 sequence of a printable character at the start of `text`: 0 for a
// byte that does not start one, and for the C1 controls (U+0080 to U+009F), which some
// terminals obey like their 8-bit codes.
std::size_t printableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code <= 0x9F ? 0 : length;
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\') shown += '\\';
      shown += static_cast<char>(byte);
      text.remove_prefix(1);
    } else if (byte == 0x1B) {
      shown += "\\e";
      text.remove_prefix(1);
    } else if (const std::size_t length = byte >= 0x80 ? printableSequence(text) : 0) {
      shown += text.substr(0, length);
      text.remove_prefix(length);
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
      text.remove_prefix(1);
    }
  }
  return shown;
}

}  // namespace cli
