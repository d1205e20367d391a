// SPDX-License-Identifier: MIT
#pragma once
// What a terminal that draws code page 437 makes of the bytes it is sent, for the screen
// models of the tests, which read UTF-8.

#include <string>
#include <string_view>

namespace testing_support {

// `bytes` with every byte above 7F as the UTF-8 of its code page 437 glyph. No control
// sequence holds such a byte, so the bytes need not be parsed.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace testing_support
