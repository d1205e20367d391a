// SPDX-License-Identifier: MIT
#include "form/fallback_keys.h"

namespace form {

platform::KeyChords fallbackChords() {
  platform::KeyChords chords{.prefix = kFallbackPrefix, .chords = {}};
  for (const FallbackKey& fallback : kFallbackKeys)
    chords.chords.push_back({static_cast<std::uint8_t>(fallback.digit), fallback.key});
  return chords;
}

std::string fallbackHelpLine() {
  std::string line = "No F-keys? " + std::string(kFallbackPrefixName) + ", then ";
  for (const FallbackKey& fallback : kFallbackKeys) {
    if (&fallback != kFallbackKeys.data()) line += '/';
    line += fallback.digit;
  }
  return line;
}

}  // namespace form
