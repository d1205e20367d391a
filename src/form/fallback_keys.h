// SPDX-License-Identifier: MIT
#pragma once
// The keys the form needs that some terminals cannot send (F1 or F10 kept by the terminal,
// no Ctrl F-keys over ssh), each reachable instead as Ctrl F and then a digit. One table
// gives the key decoder its chords and the help box its line; the manual lists the same.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_chords.h"
#include "platform/pc_keys.h"

namespace form {

struct FallbackKey {
  char digit;
  platform::KeyPress key;
  std::string_view name;  // as the manual names the key
  std::string_view use;   // what it does in the form
};

inline constexpr std::string_view kFallbackPrefixName = "Ctrl F";
inline constexpr std::uint8_t kFallbackPrefix = platform::keys::controlCode('F');

inline constexpr std::array<FallbackKey, 4> kFallbackKeys = {{
    {'1', platform::keys::kF1, "F1", "help"},
    {'5', platform::keys::kCtrlF5, "Ctrl F5", "load"},
    {'8', platform::keys::kCtrlF8, "Ctrl F8", "clear"},
    {'0', platform::keys::kCtrlF10, "Ctrl F10", "save and quit"},
}};

// The table as the key decoder takes it.
platform::KeyChords fallbackChords();

// The help box's line: "No F-keys? Ctrl F, then 1/5/8/0".
std::string fallbackHelpLine();

}  // namespace form
