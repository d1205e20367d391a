// SPDX-License-Identifier: MIT
#pragma once
// The characters a DOS file name may hold: one table for every place that asks. The save's
// check of the name it derives and the pick list's check of a pattern (lib's IsLegalFileName),
// and the listing's choice of which host names show as themselves and which need an alias,
// all read it, so that a name the form may save is listed under that same name.
//
// A name may hold every byte above the blank except "/\[]:|<>+=;,", the double quote, the
// wildcards "*" and "?" and the "." that parts a name from its extension. Bytes 7Fh and
// above are characters of the code page like any other, as DOS takes them.

#include <array>
#include <string_view>

namespace platform {

inline constexpr std::string_view kForbiddenInDosNames = "\"/\\[]:|<>+=;,";
inline constexpr std::string_view kDosWildcards = "*?";

inline constexpr std::array<bool, 256> kDosNameCharacters = [] {
  std::array<bool, 256> table{};
  for (int code = 33; code < 256; ++code) table[static_cast<std::size_t>(code)] = true;
  for (const char c : kForbiddenInDosNames) table[static_cast<unsigned char>(c)] = false;
  for (const char c : kDosWildcards) table[static_cast<unsigned char>(c)] = false;
  table['.'] = false;
  return table;
}();

constexpr bool isDosNameCharacter(char c) {
  return kDosNameCharacters[static_cast<unsigned char>(c)];
}

}  // namespace platform
