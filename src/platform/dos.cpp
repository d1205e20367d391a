#include "platform/dos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/file_error.h"
#include "platform/short_names.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kDriveC = 2;
constexpr std::size_t kDirectoryText = 64;  // the smallest text GetDirectory writes into
constexpr std::size_t kNameText = 12;       // the smallest text a search writes into

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A DOS path taken apart: its drive, whether it starts at the root, and its names.
struct DosPath {
  bool otherDrive = false;
  bool absolute = false;
  bool endsWithSeparator = false;
  std::vector<std::string> names;  // trailing blanks removed; empty names left out
};

DosPath ParseDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    path.otherDrive = text[0] != 'C' && text[0] != 'c';
    text.remove_prefix(2);
  }
  path.absolute = !text.empty() && IsSeparator(text.front());
  path.endsWithSeparator = !text.empty() && IsSeparator(text.back());
  while (!text.empty()) {
    const auto end = std::find_if(text.begin(), text.end(), IsSeparator);
    const auto length = static_cast<std::size_t>(end - text.begin());
    const std::string_view name = WithoutTrailingBlanks(text.substr(0, length));
    if (!name.empty()) path.names.emplace_back(name);
    text.remove_prefix(std::min(text.size(), length + 1));
  }
  return path;
}

bool IsDirectoryAt(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFileAt(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ExistsAt(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The names in a host directory ("." and ".." left out), or nothing when it cannot be read.
std::optional<std::vector<std::string>> ListDirectory(const fs::path& directory) {
  DIR* stream = ::opendir(directory.c_str());
  if (!stream) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(stream);
  return names;
}

fs::path StartingDirectory(fs::path start) {
  std::error_code error;
  if (start.empty()) start = fs::current_path(error);
  if (error || start.empty()) return "/";
  start = fs::absolute(start, error).lexically_normal();
  if (error) return "/";
  // "/tmp/x/" would make ".." go to "/tmp/x": keep no trailing separator.
  if (start.has_relative_path() && start.filename().empty()) start = start.parent_path();
  return start;
}

}  // namespace

struct Dos::Search {
  std::vector<std::string> names;
  std::size_t next = 0;
};

std::optional<std::vector<ShortNamedEntry>> Dos::namesIn(const Path& directory) const {
  auto hostNames = ListDirectory(directory);
  if (!hostNames) return std::nullopt;
  const auto known = shownNames_.find(directory);
  auto entries = AssignShortNames(std::move(*hostNames),
                                  known == shownNames_.end() ? RememberedNames() : known->second);
  RememberedNames aliases;
  for (const auto& entry : entries)
    if (entry.shortName != UpperAscii(entry.host)) aliases.emplace(entry.host, entry.shortName);
  if (aliases.empty())
    shownNames_.erase(directory);
  else
    shownNames_[directory] = std::move(aliases);
  return entries;
}

// The name itself when it exists, else one equal to it without regard to case (the first in
// byte order), else the one whose 8.3 name it is.
std::optional<std::string> Dos::findEntry(const Path& directory, const std::string& name,
                                          bool wantDirectory) const {
  const auto fits = [&](const std::string& host) {
    return !wantDirectory || IsDirectoryAt(directory / host);
  };
  if (wantDirectory ? IsDirectoryAt(directory / name) : ExistsAt(directory / name)) return name;
  const auto entries = namesIn(directory);
  if (!entries) return std::nullopt;
  const std::string wanted = UpperAscii(name);
  for (const auto& entry : *entries)
    if (UpperAscii(entry.host) == wanted && fits(entry.host)) return entry.host;
  for (const auto& entry : *entries)
    if (entry.shortName == wanted && fits(entry.host)) return entry.host;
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
    directory /= *host;
  }
  return directory;
}

Dos::Dos(std::filesystem::path startDirectory)
    : current_(StartingDirectory(std::move(startDirectory))) {}

Dos::~Dos() = default;

int Dos::GetDrive() const {
  return kDriveC;
}

// Drive C is the only one; selecting another leaves it current, as DOS leaves the current
// drive when asked for one that does not exist.
void Dos::SelectDrive(int) {}

void Dos::GetDirectory(int drive, std::string& text) const {
  if (text.size() < kDirectoryText) return;
  if (drive != 0 && drive != kDriveC + 1) return;
  std::string dosPath;
  fs::path directory = current_.root_path();
  for (const auto& component : current_.relative_path()) {
    const std::string host = component.string();
    if (host.empty()) continue;
    if (!dosPath.empty()) dosPath += '\\';
    // In a directory that cannot be read, only the exact name finds the entry again.
    std::string shown = host;
    if (const auto entries = namesIn(directory)) {
      for (const auto& entry : *entries)
        if (entry.host == host) shown = entry.shortName;
    }
    dosPath += shown;
    directory /= host;
  }
  if (dosPath.size() + 1 > text.size()) text.resize(dosPath.size() + 1, ' ');
  std::copy(dosPath.begin(), dosPath.end(), text.begin());
  text[dosPath.size()] = '\0';
}

bool Dos::SetDirectory(std::string_view path) {
  if (WithoutTrailingBlanks(path).empty() || path.find('\0') != std::string_view::npos)
    return false;
  const DosPath parsed = ParseDosPath(path);
  if (parsed.otherDrive) return false;
  const auto directory =
      walk(parsed.absolute ? current_.root_path() : current_, parsed.names, parsed.names.size());
  if (!directory) return false;
  current_ = *directory;
  return true;
}

void Dos::FindFirst(int, std::string_view pattern, std::string& name) {
  if (name.size() < kNameText) return;
  search_ = std::make_unique<Search>();
  pattern = WithoutTrailingBlanks(pattern);
  if (pattern.find('\0') == std::string_view::npos) {
    // The directory part runs up to the last separator (or is a bare drive, as in "C:X*.APP").
    std::size_t split = 0;
    if (const auto separator = pattern.find_last_of("\\/"); separator != std::string_view::npos)
      split = separator + 1;
    else if (pattern.size() >= 2 && pattern[1] == ':')
      split = 2;
    const std::string_view filePattern = pattern.substr(split);
    const DosPath parsed = ParseDosPath(pattern.substr(0, split));
    std::optional<fs::path> directory;
    if (!parsed.otherDrive && !filePattern.empty())
      directory = walk(parsed.absolute ? current_.root_path() : current_, parsed.names,
                       parsed.names.size());
    auto entries = directory ? namesIn(*directory) : std::nullopt;
    if (entries) {
      for (auto& entry : *entries) {
        if (entry.host.front() == '.') continue;  // hidden
        if (!MatchesWildcard(filePattern, entry.shortName)) continue;
        if (!IsRegularFileAt(*directory / entry.host)) continue;
        search_->names.push_back(std::move(entry.shortName));
      }
      std::sort(search_->names.begin(), search_->names.end());
    }
  }
  FindNext(name);
}

void Dos::FindNext(std::string& name) {
  if (name.size() < kNameText) return;
  std::fill(name.begin(), name.end(), ' ');
  if (!search_ || search_->next >= search_->names.size()) return;
  const std::string& found = search_->names[search_->next++];
  std::copy_n(found.begin(), std::min(found.size(), kNameText), name.begin());
}

void Dos::EndSearch() {
  search_.reset();
}

std::filesystem::path Dos::hostPath(std::string_view dosPath) const {
  if (dosPath.find('\0') != std::string_view::npos) throw FileError("Bad file name");
  const DosPath parsed = ParseDosPath(dosPath);
  if (parsed.otherDrive) throw FileError("Path not found");
  const fs::path start = parsed.absolute ? current_.root_path() : current_;
  const auto& names = parsed.names;
  // The last name is a file's unless the path ends in a separator or it is "." or "..".
  const bool lastIsDirectory =
      names.empty() || parsed.endsWithSeparator || names.back() == "." || names.back() == "..";
  const auto directory = walk(start, names, lastIsDirectory ? names.size() : names.size() - 1);
  if (!directory) throw FileError("Path not found");
  if (lastIsDirectory) return *directory;
  return *directory / findEntry(*directory, names.back(), false).value_or(names.back());
}

}  // namespace platform
