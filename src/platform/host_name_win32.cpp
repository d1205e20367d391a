// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdint>

#include "platform/cp437.h"
#include "platform/host_name.h"

namespace platform {

namespace {

std::wstring wideOf(std::string_view text, UINT codePage, DWORD flags) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::filesystem::path hostPathOf(std::string_view name) {
  std::wstring wide = wideOf(name, CP_UTF8, MB_ERR_INVALID_CHARS);
  if (wide.empty() && !name.empty()) {
    std::string utf8;
    for (const char c : name) utf8 += cp437::toUtf8(static_cast<std::uint8_t>(c));
    wide = wideOf(utf8, CP_UTF8, 0);
  }
  return std::filesystem::path(wide);
}

std::string hostNameOf(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, name.data(), length, nullptr, nullptr);
  return name;
}

}  // namespace platform
