// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the save on each system ask of its outcome: the message of a refusal, and
// the names left in the directory.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace file_testing {

// The message of the FileError `action` throws, or "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::FileError& error) {
    return error.what();
  }
  return "";
}

// The names in `directory`, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace file_testing
