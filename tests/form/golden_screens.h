// SPDX-License-Identifier: MIT
#pragma once
// The form's golden screens, written out in tests/form/golden/ (support/golden_screen.h says
// how they are compared and made again), and the colours the tests name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace golden_screens {

inline constexpr std::uint8_t kBlue = 0x10;        // black on blue: the screen and the names
inline constexpr std::uint8_t kBrightName = 0x1F;  // bright white on blue

// The file of the golden screen `name`.
inline std::filesystem::path golden(std::string_view name) {
  return std::filesystem::path(NODEAPP_SOURCE_DIR) / "tests/form/golden" /
         (std::string(name) + ".screen");
}

}  // namespace golden_screens
