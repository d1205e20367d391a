// SPDX-License-Identifier: MIT
#pragma once
// Values turned from code page 437, in which the form holds them, into UTF-8.

#include <string>
#include <string_view>

namespace desk {

// Appends `text`, read as code page 437, to `out` as UTF-8.
void appendUtf8(std::string& out, std::string_view text);

}  // namespace desk
