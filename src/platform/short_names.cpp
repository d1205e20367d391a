// SPDX-License-Identifier: MIT
#include "platform/short_names.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/ascii_case.h"
#include "platform/dos_name_characters.h"

namespace platform {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
// An alias number of seven digits leaves no character of the base: in a directory that could
// need one, all aliases form a single family.
constexpr std::size_t kMostEntriesInFamilies = 999'999;

bool allNameCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isDosNameCharacter);
}

// Blanks and dots left out, every other character a name may not hold turned to "_", letters
// in upper case.
std::string cleanPart(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '.') continue;
    c = asciiUpper(c);
    clean += isDosNameCharacter(c) ? c : '_';
  }
  return clean;
}

// The 11 characters of a name's two parts, blank-filled; with `wildcards`, "*" fills the rest
// of its part with "?" and what follows it in that part is disregarded.
std::array<char, kBaseLength + kExtensionLength> splitName(std::string_view name, bool wildcards) {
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
      parts[start + i] = asciiUpper(part[i]);
    }
  };
  fill(base, 0, kBaseLength);
  fill(extension, kBaseLength, kExtensionLength);
  return parts;
}

}  // namespace

bool isShortName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseLength || !allNameCharacters(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = name.substr(dot + 1);
  return !extension.empty() && extension.size() <= kExtensionLength && allNameCharacters(extension);
}

ShortNames::ShortNames(std::vector<std::string> sortedHostNames, const RememberedNames& remembered,
                       std::function<void()> betweenEntries)
    : hosts_(std::move(sortedHostNames)),
      shortNames_(hosts_.size()),
      oneFamily_(hosts_.size() > kMostEntriesInFamilies),
      checkpoint_(std::move(betweenEntries)) {
  taken_.reserve(hosts_.size());
  // The names remembered, unless an earlier entry took it or it is another entry's own. A
  // remembered alias holds a "~", so only the host names that hold one can be it: those are
  // gathered once (a directory may remember an alias for each of tens of thousands of
  // entries); a remembered name without one is looked for among all host names.
  std::unordered_set<std::string> ownNamesWithTilde;
  if (!remembered.empty()) {
    for (const auto& host : hosts_)
      if (host.find('~') != std::string::npos && isShortName(host))
        ownNamesWithTilde.insert(upperAscii(host));
  }
  const auto isOwnNameOfAnEntry = [&](const std::string& name) {
    if (name.find('~') != std::string::npos) return ownNamesWithTilde.contains(name);
    return std::any_of(hosts_.begin(), hosts_.end(), [&](const std::string& host) {
      return isShortName(host) && upperAscii(host) == name;
    });
  };
  for (const auto& [host, name] : remembered) {
    const auto index = find(host);
    if (!index || taken_.contains(name)) continue;
    if (name != upperAscii(host) && isOwnNameOfAnEntry(name)) continue;
    shortNames_[*index] = name;
    taken_.insert(shortNames_[*index]);
  }
  // The host names that are 8.3 names, first come first served.
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    checkpoint();
    if (!shortNames_[i].empty() || !isShortName(hosts_[i])) continue;
    shortNames_[i] = upperAscii(hosts_[i]);
    if (!taken_.insert(shortNames_[i]).second) shortNames_[i].clear();
  }
}

std::optional<std::size_t> ShortNames::find(std::string_view host) const {
  const auto found = std::lower_bound(hosts_.begin(), hosts_.end(), host);
  if (found == hosts_.end() || *found != host) return std::nullopt;
  return static_cast<std::size_t>(found - hosts_.begin());
}

const std::string& ShortNames::shortName(std::size_t index) {
  if (shortNames_[index].empty()) {
    const AliasParts parts = partsOf(hosts_[index]);
    const std::string family = familyOf(parts.base, parts.extension);
    assignFamily(&family);
  }
  return shortNames_[index];
}

std::optional<std::size_t> ShortNames::withShortName(std::string_view name) {
  if (!isShortName(name)) return std::nullopt;
  const auto dot = name.rfind('.');
  const std::string family =
      familyOf(name.substr(0, dot),
               dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  assignFamily(&family);
  for (std::size_t i = 0; i < hosts_.size(); ++i)
    if (shortNames_[i] == name) return i;
  return std::nullopt;
}

void ShortNames::assignAll() {
  assignFamily(nullptr);
}

ShortNames::AliasParts ShortNames::partsOf(std::string_view hostName) {
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  const auto dot = rest.rfind('.');
  AliasParts parts{cleanPart(rest.substr(0, dot)),
                   dot == std::string_view::npos ? std::string() : cleanPart(rest.substr(dot + 1))};
  if (parts.base.empty()) parts.base.push_back('_');
  if (parts.extension.size() > kExtensionLength) parts.extension.resize(kExtensionLength);
  return parts;
}

std::string ShortNames::familyOf(std::string_view base, std::string_view extension) const {
  if (oneFamily_ || base.empty()) return {};
  std::string family(1, base.front());
  family += '.';
  family += extension;
  return family;
}

void ShortNames::assignFamily(const std::string* family) {
  if (allDone_) return;
  if (!family) {
    assignWhere({});
    allDone_ = true;
    return;
  }
  if (std::find(familiesDone_.begin(), familiesDone_.end(), *family) != familiesDone_.end()) return;
  assignWhere(
      [&](const AliasParts& parts) { return familyOf(parts.base, parts.extension) == *family; });
  familiesDone_.push_back(*family);
}

void ShortNames::assignWhere(const std::function<bool(const AliasParts&)>& wanted) {
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (!shortNames_[i].empty()) continue;
    checkpoint();
    const AliasParts parts = partsOf(hosts_[i]);
    if (wanted && !oneFamily_ && !wanted(parts)) continue;
    shortNames_[i] = nextAlias(parts);
    taken_.insert(shortNames_[i]);
    ++aliasesWorkedOut_;
  }
}

void ShortNames::assignMatching(std::string_view pattern) {
  if (allDone_) return;
  if (pattern.empty()) return;
  // An alias's first character and extension are its family's.
  const auto wanted = splitName(pattern, true);
  assignWhere([&](const AliasParts& parts) {
    std::string sample(1, parts.base.front());
    if (!parts.extension.empty()) sample += '.' + parts.extension;
    const auto name = splitName(sample, false);
    if (wanted[0] != '?' && wanted[0] != name[0]) return false;
    for (std::size_t i = kBaseLength; i < wanted.size(); ++i)
      if (wanted[i] != '?' && wanted[i] != name[i]) return false;
    return true;
  });
}

// The first number that no name holds, counting on from where the last search with the same
// base prefix and extension stopped: a number found taken stays taken. Numbers of more digits
// keep fewer characters of the base, so each number of digits counts on its own.
std::string ShortNames::nextAlias(const AliasParts& parts) {
  std::size_t first = 1;
  for (std::size_t digits = 1;; ++digits, first *= 10) {
    const std::string prefix = parts.base.substr(0, kBaseLength - 1 - digits);
    const std::string key = prefix + '~' + std::to_string(digits) + '.' + parts.extension;
    std::size_t& next = nextNumber_.try_emplace(key, first).first->second;
    for (; next < first * 10; ++next) {
      std::string alias = prefix + '~' + std::to_string(next);
      if (!parts.extension.empty()) alias += '.' + parts.extension;
      if (!taken_.contains(alias)) {
        ++next;
        return alias;
      }
    }
  }
}

std::vector<ShortNamedEntry> assignShortNames(std::vector<std::string> hostNames,
                                              const RememberedNames& remembered) {
  std::sort(hostNames.begin(), hostNames.end());
  ShortNames names(std::move(hostNames), remembered);
  names.assignAll();
  std::vector<ShortNamedEntry> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    entries.push_back({names.host(i), names.shortName(i)});
  return entries;
}

bool matchesWildcard(std::string_view pattern, std::string_view shortName) {
  if (pattern.empty()) return false;
  const auto wanted = splitName(pattern, true);
  const auto name = splitName(shortName, false);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  return true;
}

}  // namespace platform
