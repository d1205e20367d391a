// SPDX-License-Identifier: MIT
// The names of the files a save makes beside the file it saves (its temporary files and the
// lock file of the name), and the names a save refuses. The same on every host.

#include <cstdio>
#include <random>
#include <string>

#include "platform/ascii_case.h"
#include "platform/host_name.h"
#include "platform/name_lock.h"
#include "platform/save_rules.h"
#include "platform/temporary_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kMaxDigits = 6;

}  // namespace

fs::path temporaryName(const fs::path& target, unsigned number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06u", number % 1000000);
  std::string name = ".";
  name += hostNameOf(target.filename());
  name += '.';
  name += digits;
  name += kSuffix;
  return target.parent_path() / hostPathOf(name);
}

bool isTemporaryNameOf(std::string_view entry, std::string_view targetName) {
  if (entry.size() < 1 + targetName.size() + 1 || entry.front() != '.') return false;
  entry.remove_prefix(1);
  if (upperAscii(entry.substr(0, targetName.size())) != upperAscii(targetName)) return false;
  entry.remove_prefix(targetName.size());
  if (entry.front() != '.' || !entry.ends_with(kSuffix)) return false;
  // Older runs wrote the number without leading zeros: one to six digits.
  const std::string_view number = entry.substr(1, entry.size() - 1 - kSuffix.size());
  if (number.empty() || number.size() > kMaxDigits) return false;
  return number.find_first_not_of("0123456789") == std::string_view::npos;
}

TemporaryFile createTemporaryFile(const fs::path& target, mode_t mode) {
  std::random_device random;
  return createTemporaryFile(target, mode, [&random] { return static_cast<unsigned>(random()); });
}

bool namesNoFile(std::string_view dosName) {
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  return dosName.empty() || dosName.back() == '\\' || dosName.back() == '/' ||
         dosName.back() == ':';
}

fs::path lockFileName(const fs::path& target) {
  return target.parent_path() /
         hostPathOf("." + upperAscii(hostNameOf(target.filename())) + ".lock");
}

}  // namespace platform
