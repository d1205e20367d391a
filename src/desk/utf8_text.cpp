// SPDX-License-Identifier: MIT
#include "desk/utf8_text.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace desk {

void appendUtf8(std::string& out, std::string_view text) {
  // The glyphs of the 256 codes, worked out once: most values are plain ASCII, which is
  // copied as it is.
  static const std::array<std::string, 256> kGlyphs = [] {
    std::array<std::string, 256> glyphs;
    for (int code = 0; code < 256; ++code)
      glyphs[static_cast<std::size_t>(code)] =
          platform::cp437::toUtf8(static_cast<std::uint8_t>(code));
    return glyphs;
  }();
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 32 && code <= 126)
      out += byte;
    else
      out += kGlyphs[code];
  }
}

}  // namespace desk
