// SPDX-License-Identifier: MIT
#pragma once
// Letter case as DOS and the PC's BIOS see it: only A-Z and a-z have a case; every other byte
// (code page 437's accented letters among them) stays as it is, whatever the host's locale.

#include <string>
#include <string_view>

namespace platform {

template <typename Char>
constexpr Char asciiUpper(Char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
constexpr Char asciiLower(Char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

inline std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

}  // namespace platform
