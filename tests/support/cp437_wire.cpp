// SPDX-License-Identifier: MIT
#include "support/cp437_wire.h"

#include <cstdint>

#include "platform/cp437.h"

namespace testing_support {

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80)
      out += c;
    else
      out += platform::cp437::toUtf8(byte);
  }
  return out;
}

}  // namespace testing_support
