// SPDX-License-Identifier: MIT
#include "platform/dos.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_error.h"
#include "platform/host_directory.h"
#include "platform/host_name.h"
#include "platform/short_names.h"

namespace platform {

namespace fs = std::filesystem;
using host::EntryKind;
using host::existsAt;
using host::isDirectoryAt;
using host::isRegularFileAt;

namespace {

constexpr std::size_t kDirectoryText = 64;  // the smallest text GetDirectory writes into
constexpr std::size_t kNameText = 12;       // the smallest text a search writes into
// A listing this large leaves megabytes of small blocks behind, which the allocator keeps
// for itself unless asked to give them back.
constexpr std::size_t kEntriesWorthReturning = 10'000;

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A DOS path taken apart: its drive, whether it starts at the root, and its names.
struct DosPath {
  std::optional<int> drive;  // 0 for A; none when the path names none
  bool absolute = false;
  bool endsWithSeparator = false;
  std::vector<std::string> names;  // trailing blanks removed; empty names left out
};

DosPath parseDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = static_cast<char>(text[0] & ~0x20);
    path.drive = letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
    text.remove_prefix(2);
  }
  path.absolute = !text.empty() && isSeparator(text.front());
  path.endsWithSeparator = !text.empty() && isSeparator(text.back());
  while (!text.empty()) {
    const auto end = std::find_if(text.begin(), text.end(), isSeparator);
    const auto length = static_cast<std::size_t>(end - text.begin());
    const std::string_view name = withoutTrailingBlanks(text.substr(0, length));
    if (!name.empty()) path.names.emplace_back(name);
    text.remove_prefix(std::min(text.size(), length + 1));
  }
  return path;
}

// Whether an entry is of the kind wanted, from its listed type where that tells, else from
// the file it leads to (a link counts as what it points at).
bool isRegularEntry(const fs::path& directory, const std::string& name, EntryKind kind) {
  if (kind == EntryKind::kRegular) return true;
  if (kind != EntryKind::kLink && kind != EntryKind::kUnknown) return false;
  return isRegularFileAt(directory / hostPathOf(name));
}

bool isDirectoryEntry(const fs::path& directory, const std::string& name, EntryKind kind) {
  if (kind == EntryKind::kDirectory) return true;
  if (kind != EntryKind::kLink && kind != EntryKind::kUnknown) return false;
  return isDirectoryAt(directory / hostPathOf(name));
}

// The name of the entry of `directory` on the way down to `below`, if `below` lies below it.
std::optional<std::string> childOnTheWay(const fs::path& directory, const fs::path& below) {
  auto d = directory.begin();
  auto b = below.begin();
  for (; d != directory.end(); ++d, ++b)
    if (b == below.end() || *d != *b) return std::nullopt;
  if (b == below.end() || b->empty()) return std::nullopt;
  return hostNameOf(*b);
}

fs::path startingDirectory(fs::path start) {
  std::error_code error;
  if (start.empty()) start = fs::current_path(error);
  if (error || start.empty()) return host::fallbackDirectory();
  start = fs::absolute(start, error).lexically_normal();
  if (error) return host::fallbackDirectory();
  // "/tmp/x/" would make ".." go to "/tmp/x": keep no trailing separator.
  if (start.has_relative_path() && start.filename().empty()) start = start.parent_path();
  return start;
}

}  // namespace

struct Dos::Search {
  struct Match {
    std::string name;
    std::string host;  // only for an alias, which is remembered once it is shown
  };
  Path directory;
  std::vector<Match> matches;
  std::size_t next = 0;
  std::map<std::string, Shown>* shown = nullptr;  // shown_[directory], once an alias is shown
};

struct Dos::Listing {
  ShortNames names;
  std::vector<EntryKind> kinds;  // by entry, as the listing gave them
};

void Dos::release() const {
  if (--keeping_ > 0) return;
  std::size_t entries = 0;
  for (const auto& [directory, listing] : listings_) {
    if (!listing) continue;
    work_.aliasesWorkedOut += listing->names.aliasesWorkedOut();
    entries += listing->names.size();
  }
  listings_.clear();
  if (entries >= kEntriesWorthReturning) host::returnFreedMemory();
}

Dos::Work Dos::work() const {
  Work work = work_;
  for (const auto& [directory, listing] : listings_)
    if (listing) work.aliasesWorkedOut += listing->names.aliasesWorkedOut();
  return work;
}

Dos::Listing* Dos::listing(const Path& directory) const {
  if (const auto kept = listings_.find(directory); kept != listings_.end())
    return kept->second.get();
  ++work_.directoriesRead;
  auto entries = host::listDirectory(directory, checkShutdown_);
  std::unique_ptr<Listing> read;
  if (entries) {
    RememberedNames remembered;
    if (const auto known = shown_.find(directory); known != shown_.end()) {
      for (const auto& [host, shown] : known->second)
        if (shown.name != upperAscii(host) && isShortName(shown.name))
          remembered.emplace(host, shown.name);
    }
    std::vector<std::string> names;
    std::vector<EntryKind> kinds;
    names.reserve(entries->size());
    kinds.reserve(entries->size());
    for (auto& entry : *entries) {
      names.push_back(std::move(entry.name));
      kinds.push_back(entry.kind);
    }
    entries.reset();
    read = std::make_unique<Listing>(
        Listing{ShortNames(std::move(names), remembered, checkShutdown_), std::move(kinds)});
  }
  // Kept until the last ListingScope ends (every call that lists holds one).
  return listings_.emplace(directory, std::move(read)).first->second.get();
}

std::string Dos::shownName(const Path& directory, const std::string& host) const {
  // An upper-case 8.3 name is always its own: of the names equal to it but for case, it comes
  // first in byte order. Nothing needs to be listed for it.
  if (isShortName(host) && upperAscii(host) == host) return host;
  if (Listing* read = listing(directory)) {
    if (const auto index = read->names.find(host)) return read->names.shortName(*index);
  }
  // A directory that cannot be listed: the name shown before, else the name as it is.
  if (const auto known = shown_.find(directory); known != shown_.end()) {
    if (const auto entry = known->second.find(host); entry != known->second.end())
      return entry->second.name;
  }
  return isShortName(host) ? upperAscii(host) : host;
}

void Dos::remember(const Path& directory, const std::string& host, const std::string& name,
                   bool walked) const {
  Shown& shown = shown_[directory][host];
  shown.name = name;
  shown.walked = shown.walked || walked;
}

// Of the directories walked through in `directory` (the one on the way to the current
// directory, and those shown on the way to an earlier one), the one a DOS name stands for:
// by the name it was shown under, else by its host name without regard to case.
std::optional<std::string> Dos::walkedEntry(const Path& directory, const std::string& name) const {
  std::vector<std::pair<std::string, std::string>> walked;  // host name, shown name
  const auto known = shown_.find(directory);
  if (known != shown_.end()) {
    for (const auto& [host, shown] : known->second)
      if (shown.walked) walked.emplace_back(host, shown.name);
  }
  if (const auto onTheWay = childOnTheWay(directory, current_)) {
    std::string shownAs;
    if (known != shown_.end()) {
      if (const auto entry = known->second.find(*onTheWay); entry != known->second.end())
        shownAs = entry->second.name;
    }
    walked.emplace_back(*onTheWay, shownAs);
  }
  for (const bool byShownName : {true, false}) {
    for (const auto& [host, shownAs] : walked) {
      if (!equalIgnoringAsciiCase(byShownName ? shownAs : host, name)) continue;
      if (isDirectoryAt(directory / hostPathOf(host))) return host;
    }
  }
  return std::nullopt;
}

// The name itself when it exists; else a directory walked through that it stands for; else,
// from the listing, one equal to it without regard to case (the first in byte order), else
// the one whose 8.3 name it is. A directory that cannot be listed still has the names that
// were shown in it.
std::optional<std::string> Dos::findEntry(const Path& directory, const std::string& name,
                                          bool wantDirectory) const {
  const fs::path named = directory / hostPathOf(name);
  if (wantDirectory ? isDirectoryAt(named) : existsAt(named)) return name;
  if (wantDirectory) {
    if (auto walked = walkedEntry(directory, name)) return walked;
  }
  Listing* read = listing(directory);
  if (!read) {
    const auto known = shown_.find(directory);
    if (known == shown_.end()) return std::nullopt;
    for (const auto& [host, shown] : known->second) {
      if (!equalIgnoringAsciiCase(shown.name, name)) continue;
      const fs::path path = directory / hostPathOf(host);
      if (wantDirectory ? isDirectoryAt(path) : existsAt(path)) return host;
    }
    return std::nullopt;
  }
  ShortNames& names = read->names;
  const auto fits = [&](std::size_t index) {
    return !wantDirectory || isDirectoryEntry(directory, names.host(index), read->kinds[index]);
  };
  for (std::size_t i = 0; i < names.size(); ++i)
    if (equalIgnoringAsciiCase(names.host(i), name) && fits(i)) return names.host(i);
  if (const auto index = names.withShortName(upperAscii(name)); index && fits(*index))
    return names.host(*index);
  return std::nullopt;
}

// Nothing when a name is not there or ".." would leave the root. ".." goes back along the
// path walked, as DOS, which knows no links, would.
std::optional<fs::path> Dos::walk(Path directory, const std::vector<std::string>& names,
                                  std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = names[i];
    if (name == ".") continue;
    if (name == "..") {
      if (directory == directory.root_path()) return std::nullopt;
      directory = directory.parent_path();
      continue;
    }
    const auto host = findEntry(directory, name, true);
    if (!host) return std::nullopt;
    directory /= hostPathOf(*host);
  }
  return directory;
}

Dos::Dos(std::filesystem::path startDirectory, std::function<void()> checkShutdown)
    : current_(startingDirectory(std::move(startDirectory))),
      checkShutdown_(std::move(checkShutdown)) {}

Dos::~Dos() = default;

int Dos::GetDrive() const {
  return host::driveOf(current_);
}

std::optional<fs::path> Dos::directoryOf(int drive) const {
  if (drive == GetDrive()) return current_;
  if (const auto kept = otherDrives_.find(drive); kept != otherDrives_.end()) return kept->second;
  return host::driveRoot(drive);
}

// Selecting a drive that does not exist leaves the current one current, as DOS does. Each
// drive keeps its own current directory.
void Dos::SelectDrive(int drive) {
  if (drive == GetDrive()) return;
  const auto directory = directoryOf(drive);
  if (!directory) return;
  otherDrives_[GetDrive()] = current_;
  otherDrives_.erase(drive);
  current_ = *directory;
}

void Dos::GetDirectory(int drive, std::string& text) const {
  if (text.size() < kDirectoryText) return;
  const auto current = directoryOf(drive == 0 ? GetDrive() : drive - 1);
  if (!current) return;
  const ListingScope scope(*this);
  std::string dosPath;
  fs::path directory = current->root_path();
  for (const auto& component : current->relative_path()) {
    const std::string host = hostNameOf(component);
    if (host.empty()) continue;
    if (!dosPath.empty()) dosPath += '\\';
    const std::string shown = shownName(directory, host);
    // A name shown as it is needs no remembering: it finds its entry by itself.
    if (shown != host) remember(directory, host, shown, true);
    dosPath += shown;
    directory /= component;
  }
  if (dosPath.size() + 1 > text.size()) text.resize(dosPath.size() + 1, ' ');
  std::copy(dosPath.begin(), dosPath.end(), text.begin());
  text[dosPath.size()] = '\0';
}

bool Dos::SetDirectory(std::string_view path) {
  if (withoutTrailingBlanks(path).empty() || path.find('\0') != std::string_view::npos)
    return false;
  const DosPath parsed = parseDosPath(path);
  const int drive = parsed.drive.value_or(GetDrive());
  const auto start = directoryOf(drive);
  if (!start) return false;
  const ListingScope scope(*this);
  const auto directory =
      walk(parsed.absolute ? start->root_path() : *start, parsed.names, parsed.names.size());
  if (!directory) return false;
  if (drive == GetDrive())
    current_ = *directory;
  else
    otherDrives_[drive] = *directory;
  return true;
}

void Dos::FindFirst(int, std::string_view pattern, std::string& name) {
  if (name.size() < kNameText) return;
  search_ = std::make_unique<Search>();
  pattern = withoutTrailingBlanks(pattern);
  if (pattern.find('\0') == std::string_view::npos) {
    // The directory part runs up to the last separator (or is a bare drive, as in "C:X*.APP").
    std::size_t split = 0;
    if (const auto separator = pattern.find_last_of("\\/"); separator != std::string_view::npos)
      split = separator + 1;
    else if (pattern.size() >= 2 && pattern[1] == ':')
      split = 2;
    const std::string_view filePattern = pattern.substr(split);
    const DosPath parsed = parseDosPath(pattern.substr(0, split));
    const ListingScope scope(*this);
    std::optional<fs::path> directory;
    const auto start = directoryOf(parsed.drive.value_or(GetDrive()));
    if (start && !filePattern.empty())
      directory =
          walk(parsed.absolute ? start->root_path() : *start, parsed.names, parsed.names.size());
    if (Listing* read = directory ? listing(*directory) : nullptr) {
      ShortNames& names = read->names;
      names.assignMatching(filePattern);
      auto& matches = search_->matches;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (checkShutdown_) checkShutdown_();
        const std::string& host = names.host(i);
        if (host.front() == '.') continue;  // hidden
        const std::string* known = names.knownShortName(i);
        if (!known) continue;  // of a family that the pattern cannot match
        const std::string& shortName = *known;
        if (!matchesWildcard(filePattern, shortName)) continue;
        if (!isRegularEntry(*directory, host, read->kinds[i])) continue;
        matches.push_back(
            {shortName, equalIgnoringAsciiCase(host, shortName) ? std::string() : host});
      }
      std::sort(matches.begin(), matches.end(),
                [](const Search::Match& a, const Search::Match& b) { return a.name < b.name; });
      search_->directory = *directory;
    }
  }
  FindNext(name);
}

void Dos::FindNext(std::string& name) {
  if (name.size() < kNameText) return;
  std::fill(name.begin(), name.end(), ' ');
  if (!search_ || search_->next >= search_->matches.size()) return;
  const Search::Match& found = search_->matches[search_->next++];
  std::copy_n(found.name.begin(), std::min(found.name.size(), kNameText), name.begin());
  if (found.host.empty()) return;
  // The directory's names looked up once a search: a search of a large directory hands out
  // tens of thousands of aliases, and a path compares slowly.
  if (!search_->shown) search_->shown = &shown_[search_->directory];
  Shown& shown = (*search_->shown)[found.host];
  shown.name = found.name;
}

void Dos::EndSearch() {
  search_.reset();
}

std::filesystem::path Dos::hostPath(std::string_view dosPath) const {
  if (dosPath.find('\0') != std::string_view::npos) throw FileError("Bad file name");
  const DosPath parsed = parseDosPath(dosPath);
  const auto drive = directoryOf(parsed.drive.value_or(GetDrive()));
  if (!drive) throw FileError("Path not found");
  const ListingScope scope(*this);
  const fs::path start = parsed.absolute ? drive->root_path() : *drive;
  const auto& names = parsed.names;
  // The last name is a file's unless the path ends in a separator or it is "." or "..".
  const bool lastIsDirectory =
      names.empty() || parsed.endsWithSeparator || names.back() == "." || names.back() == "..";
  const auto directory = walk(start, names, lastIsDirectory ? names.size() : names.size() - 1);
  if (!directory) throw FileError("Path not found");
  if (lastIsDirectory) return *directory;
  return *directory / hostPathOf(findEntry(*directory, names.back(), false).value_or(names.back()));
}

}  // namespace platform
