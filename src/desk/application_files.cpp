// SPDX-License-Identifier: MIT
#include "desk/application_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/ascii_case.h"

namespace desk {
namespace {

bool endsInApp(std::string_view name) {
  constexpr std::string_view kExtension = ".APP";
  if (name.size() <= kExtension.size()) return false;
  return platform::equalIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

bool isOrdinaryFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void report(Output& errors, const std::string& path, const std::string& why) {
  errors.write("nodeapp: " + path + ": " + why + "\n");
}

}  // namespace

bool applicationFilesIn(const std::string& directory, std::vector<std::string>& names,
                        std::string& why) {
  names.clear();
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) {
    why = std::strerror(errno);
    return false;
  }
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name.front() == '.' || !endsInApp(name)) continue;
    // The kind the directory gives saves a look at the file; links and unknown kinds are
    // looked at.
    const bool mayBeOrdinary = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
    if (entry->d_type != DT_REG &&
        !(mayBeOrdinary && isOrdinaryFile(directory + "/" + name.data())))
      continue;
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return true;
}

std::string pathIn(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::vector<std::string> applicationPaths(std::span<const std::string> operands, Output& errors,
                                          bool& allRead) {
  const std::string here;  // the current directory, whose files are named without a path
  const std::span<const std::string> given =
      operands.empty() ? std::span<const std::string>(&here, 1) : operands;
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (const std::string& operand : given) {
    struct stat status {};
    const std::string directory = operand.empty() ? "." : operand;
    if (::stat(directory.c_str(), &status) != 0) {
      report(errors, operand, std::strerror(errno));
      allRead = false;
      continue;
    }
    if (!S_ISDIR(status.st_mode)) {
      paths.push_back(operand);
      continue;
    }
    std::string why;
    if (!applicationFilesIn(directory, names, why)) {
      report(errors, directory, why);
      allRead = false;
      continue;
    }
    for (const std::string& name : names) paths.push_back(pathIn(operand, name));
  }
  return paths;
}

}  // namespace desk
