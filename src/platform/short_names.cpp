#include "platform/short_names.h"

#include <algorithm>
#include <array>
#include <set>

namespace platform {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// A character a DOS file name may hold, the "." aside.
bool IsNameCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code <= 32 || code >= 127) return false;
  return std::string_view("\"/\\[]:|<>+=;,*?.").find(c) == std::string_view::npos;
}

bool AllNameCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsNameCharacter);
}

// Blanks and dots left out, every other character a name may not hold turned to "_".
std::string CleanPart(std::string_view text) {
  std::string clean;
  for (const char c : text) {
    if (c == ' ' || c == '.') continue;
    clean += IsNameCharacter(c) ? c : '_';
  }
  return UpperAscii(clean);
}

std::string AliasFor(std::string_view hostName, const std::set<std::string>& taken) {
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  const auto dot = rest.rfind('.');
  std::string base = CleanPart(rest.substr(0, dot));
  std::string extension =
      dot == std::string_view::npos ? std::string() : CleanPart(rest.substr(dot + 1));
  if (base.empty()) base = "_";
  if (extension.size() > kExtensionLength) extension.resize(kExtensionLength);
  for (int number = 1;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    std::string alias = base.substr(0, kBaseLength - tail.size()) + tail;
    if (!extension.empty()) alias += "." + extension;
    if (!taken.contains(alias)) return alias;
  }
}

// The 11 characters of a name's two parts, blank-filled; with `wildcards`, "*" fills the rest
// of its part with "?" and what follows it in that part is disregarded.
std::array<char, kBaseLength + kExtensionLength> SplitName(std::string_view name, bool wildcards) {
  std::array<char, kBaseLength + kExtensionLength> parts;
  parts.fill(' ');
  const auto dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  const auto fill = [&](std::string_view part, std::size_t start, std::size_t length) {
    for (std::size_t i = 0; i < length && i < part.size(); ++i) {
      if (wildcards && part[i] == '*') {
        std::fill(parts.begin() + static_cast<std::ptrdiff_t>(start + i),
                  parts.begin() + static_cast<std::ptrdiff_t>(start + length), '?');
        return;
      }
      const char c = part[i];
      parts[start + i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  };
  fill(base, 0, kBaseLength);
  fill(extension, kBaseLength, kExtensionLength);
  return parts;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool IsShortName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseLength || !AllNameCharacters(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = name.substr(dot + 1);
  return !extension.empty() && extension.size() <= kExtensionLength && AllNameCharacters(extension);
}

std::vector<ShortNamedEntry> AssignShortNames(std::vector<std::string> hostNames,
                                              const RememberedNames& remembered) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<ShortNamedEntry> entries;
  entries.reserve(hostNames.size());
  std::set<std::string> ownNames;  // the names that host names already are
  for (auto& host : hostNames) {
    if (IsShortName(host)) ownNames.insert(UpperAscii(host));
    entries.push_back({std::move(host), {}});
  }
  std::set<std::string> taken;
  for (auto& entry : entries) {
    const auto known = remembered.find(entry.host);
    if (known == remembered.end() || taken.contains(known->second)) continue;
    if (ownNames.contains(known->second) && known->second != UpperAscii(entry.host)) continue;
    entry.shortName = known->second;
    taken.insert(entry.shortName);
  }
  for (auto& entry : entries) {
    if (!entry.shortName.empty() || !IsShortName(entry.host)) continue;
    if (taken.insert(UpperAscii(entry.host)).second) entry.shortName = UpperAscii(entry.host);
  }
  for (auto& entry : entries) {
    if (!entry.shortName.empty()) continue;
    entry.shortName = AliasFor(entry.host, taken);
    taken.insert(entry.shortName);
  }
  return entries;
}

bool MatchesWildcard(std::string_view pattern, std::string_view shortName) {
  if (pattern.empty()) return false;
  const auto wanted = SplitName(pattern, true);
  const auto name = SplitName(shortName, false);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  return true;
}

}  // namespace platform
