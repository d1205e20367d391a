// SPDX-License-Identifier: MIT
#pragma once
// The list of applications: one row per file (file, name, BBS name, BBS phone, software,
// baud, hub), fitted to a width. A row with the same BBS phone or voice phone as an earlier
// row is marked "=", and a line under it names the earlier row's file.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "desk/application_files.h"
#include "form/application_lines.h"

namespace desk {

class ApplicationTable {
 public:
  // `files`: the paths of every file that may be listed, so that the file column fits the
  // longest. `width`: the columns to fit, 0 for no limit.
  ApplicationTable(const FileList& files, int width);

  // The header row, with its line end.
  std::string header() const;
  // The row of `files[index]`, with its line end, and the line naming an earlier row with the
  // same phone. Rows are added in order.
  std::string row(std::size_t index, const form::ApplicationValues& values);

 private:
  struct Column {
    std::size_t field;  // the value shown, or kFieldCount for the file and the mark
    std::size_t width;
  };

  const FileList& files_;
  std::vector<Column> columns_;
  // Phone numbers by their digits, and the first row that had each.
  std::unordered_map<std::uint64_t, std::size_t> voicePhones_;
  std::unordered_map<std::uint64_t, std::size_t> bbsPhones_;
};

}  // namespace desk
