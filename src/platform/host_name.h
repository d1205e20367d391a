// SPDX-License-Identifier: MIT
#pragma once
// The names of the host's files as the program holds them: UTF-8 text, which on POSIX systems
// is the name's bytes as they are, and on Windows the UTF-16 name converted. A path built from
// a plain string would take it in the system's code page on Windows.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path hostPathOf(std::string_view name) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

inline std::string hostNameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

}  // namespace platform
