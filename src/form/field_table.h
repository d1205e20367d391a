// SPDX-License-Identifier: MIT
#pragma once
// The one screen of the application form: its fields with their positions, widths, kinds,
// masks and initial values, and the line prefixes under which the values go into the file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace form {

struct Field {
  std::int16_t row = 0;     // screen row of the input area, from 1
  std::int16_t column = 0;  // screen column of its first cell, from 1
  std::int16_t length = 0;  // cells
  std::int16_t kind = 0;    // 0 any printable, 1 digits and space, 2 digits, space, - . /
  std::string mask;         // empty, or as long as the field: "-" and "/" mark separator cells
  std::string value;
  friend bool operator==(const Field&, const Field&) = default;
};

// Rows 1 to fieldCount of the table are elements 0 to fieldCount - 1.
using FieldTable = std::vector<Field>;

inline constexpr int kFieldCount = 21;
inline constexpr int kFileLabelCount = 20;
using FileLabelTable = std::array<std::string, kFileLabelCount>;

// The 20 file labels, "NAME: " to "OTHER ADDRESS: ".
FileLabelTable buildFileLabels();

// Puts every field back to its definition: length, column, row, kind and initial value, and
// the masks of the date and phone fields.
void resetFields(FieldTable& table);

// A screen label of the form and where it stands (row and column from 1).
struct ScreenLabel {
  int row;
  int column;
  std::string_view text;
};
// The 20 screen labels in table order (field 6 has none).
const std::array<ScreenLabel, 20>& screenLabels();

}  // namespace form
