// SPDX-License-Identifier: MIT
#include "desk/application_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/host_directory.h"
#include "platform/host_name.h"

namespace desk {
namespace {

bool endsInApp(std::string_view name) {
  constexpr std::string_view kExtension = ".APP";
  if (name.size() <= kExtension.size()) return false;
  return platform::equalIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

bool isOrdinaryFile(const std::string& directory, const std::string& name) {
  return platform::host::isRegularFileAt(platform::hostPathOf(directory) /
                                         platform::hostPathOf(name));
}

void report(Output& errors, const std::string& path, const std::string& why) {
  errors.write("nodeapp: " + path + ": " + why + "\n");
}

}  // namespace

bool applicationFilesIn(const std::string& directory, std::vector<std::string>& names,
                        std::string& why) {
  names.clear();
  using platform::host::EntryKind;
  const auto listing = platform::host::listDirectory(platform::hostPathOf(directory), {});
  if (!listing) {
    why = std::strerror(errno);
    return false;
  }
  for (const platform::host::Entry& entry : *listing) {
    const std::string& name = entry.name;
    if (name.front() == '.' || !endsInApp(name)) continue;
    // The kind the directory gives saves a look at the file; links and unknown kinds are
    // looked at.
    const bool mayBeOrdinary = entry.kind == EntryKind::kLink || entry.kind == EntryKind::kUnknown;
    if (entry.kind != EntryKind::kRegular && !(mayBeOrdinary && isOrdinaryFile(directory, name)))
      continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return true;
}

std::string pathIn(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string FileList::path(std::size_t index) const {
  const Entry& entry = entries_[index];
  const std::size_t begin = index == 0 ? 0 : entries_[index - 1].end;
  return pathIn(directories_[entry.directory], names_.substr(begin, entry.end - begin));
}

std::size_t FileList::addDirectory(std::string directory) {
  directories_.push_back(std::move(directory));
  return directories_.size() - 1;
}

void FileList::add(std::size_t directory, std::string_view name) {
  names_ += name;
  entries_.push_back({names_.size(), directory});
  longest_ = std::max(longest_, path(entries_.size() - 1).size());
}

FileList applicationPaths(std::span<const std::string> operands, Output& errors, bool& allRead) {
  const std::string here;  // the current directory, whose files are named without a path
  const std::span<const std::string> given =
      operands.empty() ? std::span<const std::string>(&here, 1) : operands;
  FileList files;
  std::vector<std::string> names;
  std::optional<std::size_t> asGiven;  // the "directory" of FILE operands: their paths alone
  for (const std::string& operand : given) {
    struct stat status {};
    const std::string directory = operand.empty() ? "." : operand;
    if (::stat(directory.c_str(), &status) != 0) {
      report(errors, operand, std::strerror(errno));
      allRead = false;
      continue;
    }
    if (!S_ISDIR(status.st_mode)) {
      if (!asGiven) asGiven = files.addDirectory("");
      files.add(*asGiven, operand);
      continue;
    }
    std::string why;
    if (!applicationFilesIn(directory, names, why)) {
      report(errors, directory, why);
      allRead = false;
      continue;
    }
    const std::size_t index = files.addDirectory(operand);
    for (const std::string& name : names) files.add(index, name);
  }
  return files;
}

}  // namespace desk
