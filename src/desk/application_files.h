// SPDX-License-Identifier: MIT
#pragma once
// The files the desk's commands read: each FILE operand as it is, and the .APP files of each
// DIRECTORY operand, by file name.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desk/output.h"

namespace desk {

// The ordinary files of `directory` whose names end in ".APP" in any case (hidden files left
// out, as the pick list leaves them out), sorted by name in byte order. Links are followed.
// False, and `why` set, when the directory cannot be read.
bool applicationFilesIn(const std::string& directory, std::vector<std::string>& names,
                        std::string& why);

// The path under which a file of an operand is named in the output: the operand, a "/" and
// the name (the name alone for the current directory when no operand was given).
std::string pathIn(const std::string& directory, const std::string& name);

// The files the operands name, in order, held compactly (a directory's path once, then each
// name): 100,000 applications cost some 30 bytes each, never their contents.
class FileList {
 public:
  std::size_t size() const { return entries_.size(); }
  // The path as the output names it: see pathIn.
  std::string path(std::size_t index) const;
  std::size_t longestPath() const { return longest_; }

  void add(std::size_t directory, std::string_view name);
  // A directory whose names follow; its index for add().
  std::size_t addDirectory(std::string directory);

 private:
  struct Entry {
    std::size_t end;  // of the name in names_
    std::size_t directory;
  };
  std::vector<std::string> directories_;
  std::string names_;
  std::vector<Entry> entries_;
  std::size_t longest_ = 0;
};

// The files of the operands, in order: a directory's .APP files, by name; a file itself. With
// no operands, the current directory's .APP files. An operand that cannot be read is
// reported on `errors` ("nodeapp: PATH: why") and `allRead` made false.
FileList applicationPaths(std::span<const std::string> operands, Output& errors, bool& allRead);

}  // namespace desk
