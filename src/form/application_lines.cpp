// SPDX-License-Identifier: MIT
#include "form/application_lines.h"

namespace form {
namespace {

constexpr std::string_view kSecondAddressPrefix = "         ";  // as wide as "ADDRESS: "
constexpr std::size_t kSecondAddressField = 5;  // 0-based: field 6, under the address

}  // namespace

// Fields 1 to 5 carry labels 1 to 5, field 6 nine blanks, fields 7 to 21 labels 6 to 20.
std::string_view linePrefix(const FileLabelTable& labels, std::size_t index) {
  if (index < kSecondAddressField) return labels[index];
  if (index == kSecondAddressField) return kSecondAddressPrefix;
  return labels[index - 1];
}

std::size_t lineOf(std::size_t index) {
  return index < kEmptyApplicationLine ? index : index + 1;
}

ApplicationLines ToLines(const FileLabelTable& labels, const ApplicationValues& values) {
  ApplicationLines lines;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string& line = lines[lineOf(i)];
    line = linePrefix(labels, i);
    line += values[i];
  }
  return lines;
}

LinesRead FromLines(const FileLabelTable& labels, std::span<const std::string> lines) {
  if (lines.size() < kApplicationLineCount) return {std::nullopt, "Input past end of file"};
  ApplicationValues values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string& line = lines[lineOf(i)];
    const std::size_t prefixLength = linePrefix(labels, i).size();
    if (line.size() < prefixLength) return {std::nullopt, "Illegal function call"};
    if (line.compare(0, prefixLength, linePrefix(labels, i)) != 0)
      return {std::nullopt, std::string(kNotAnApplicationFile)};
    values[i] = line.substr(prefixLength);
  }
  return {std::move(values), ""};
}

}  // namespace form
