// SPDX-License-Identifier: MIT
#include "form/draft_place.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace form {

namespace {

// Within the 255 bytes a name may have, with room for the copy number and the ending.
constexpr std::size_t kLongestStem = 200;
constexpr std::size_t kKeptEnd = 160;

bool keptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// The path's separators: on Windows the backslash too.
bool isSeparator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isSeparator(c)) {
      out += '!';
    } else if (keptAsIs(byte)) {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    }
  }
}

// FNV-1a: a short, stable name for the whole of a path too long to be written out.
std::uint64_t checksum(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::optional<std::filesystem::path> stateDirectoryFrom(
    const std::function<const char*(const char*)>& variable) {
  const char* state = variable("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "nodeapp";
#ifdef _WIN32
  // Where a Windows program keeps what is the user's own on this machine.
  const char* local = variable("LOCALAPPDATA");
  if (local != nullptr && std::filesystem::path(local).is_absolute())
    return std::filesystem::path(local) / "nodeapp";
#endif
  const char* home = variable("HOME");
  if (home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".local" / "state" / "nodeapp";
  return std::nullopt;
}

std::string draftStem(const DraftKey& key, int copy) {
  std::string stem;
  appendEscaped(stem, key.saveDirectory.string());
  if (!key.caller.empty()) {
    stem += '@';
    appendEscaped(stem, key.caller);
  }
  if (stem.size() > kLongestStem) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "-%016" PRIx64, checksum(stem));
    stem = stem.substr(stem.size() - kKeptEnd) + hex;
  }
  if (copy > 1) stem += "~" + std::to_string(copy);
  return stem;
}

}  // namespace form
