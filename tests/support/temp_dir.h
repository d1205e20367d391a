// SPDX-License-Identifier: MIT
#pragma once
// A scratch directory that is removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the directory (creating directories on the way); its path.
  std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
  // The bytes of a file below the directory.
  std::string read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
