// SPDX-License-Identifier: MIT
#pragma once
// Code page 437, the PC's character set, and its Unicode glyphs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How the PC's characters travel to and from a terminal: as UTF-8, as the code page 437 bytes
// themselves (for terminals that draw code page 437, as BBS callers' do), or as plain ASCII
// stand-ins (typed bytes above 7F then read as Latin-1).
enum class Charset { kUtf8, kCp437, kAscii };

// "utf-8" (or "utf8"), "cp437" (or "ibm437"), "ascii", in any case; nullopt for anything else.
std::optional<Charset> charsetNamed(std::string_view name);

}  // namespace platform

namespace platform::cp437 {

// The glyph of `code` as UTF-8 (0 and 255 show as blanks, 1-31 and 127 as their graphic
// glyphs).
std::string toUtf8(std::uint8_t code);

// A plain ASCII stand-in for terminals that cannot show UTF-8.
char toAscii(std::uint8_t code);

// The code page 437 character for a Unicode code point, if it has one. Printable ASCII maps
// to itself; control characters have none.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

}  // namespace platform::cp437
