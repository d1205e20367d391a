// SPDX-License-Identifier: MIT
#pragma once
// The layout of the application file: the 21 values as its 22 lines and back. Pure functions
// of texts and of a line reader; opening and writing the file is the save question's and the
// load command's business.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/field_table.h"
#include "platform/file_error.h"

namespace form {

inline constexpr std::size_t kApplicationLineCount = 22;
inline constexpr std::size_t kEmptyApplicationLine = 6;  // 0-based: line 7, after the address

// The most bytes an application file is read for. 22 lines of the longest line the reader
// keeps (255 characters and CR LF) come to 5,654 bytes; a file whose 22nd line has not ended
// after eleven times that many is no application file, and is refused as ended too soon
// instead of being read on to its end.
inline constexpr std::size_t kApplicationReadLimit = std::size_t{64} * 1024;

using ApplicationValues = std::array<std::string, kFieldCount>;
using ApplicationLines = std::array<std::string, kApplicationLineCount>;

// The prefix of the line that carries field `index` (0-based), and that line (0-based).
std::string_view linePrefix(const FileLabelTable& labels, std::size_t index);
std::size_t lineOf(std::size_t index);

// The 22 lines (without their line ends) that carry `values` under the file labels: each line
// its prefix and the value as it stands; line 7 empty.
ApplicationLines ToLines(const FileLabelTable& labels, const ApplicationValues& values);

// The message of a file whose lines do not begin with the layout's prefixes.
inline constexpr std::string_view kNotAnApplicationFile = "Not an application file";

// The values a file's lines carry, or the runtime message that names why they carry none.
struct LinesRead {
  std::optional<ApplicationValues> values;
  std::string error;  // such as "Input past end of file" or "Not an application file"
};

// Takes each value from its line after its prefix. Line 7 and the lines after the 22nd are
// ignored. Fewer than 22 lines are "Input past end of file"; a line shorter than its prefix
// cannot carry a value: "Illegal function call"; a line that does not begin with its prefix,
// letter for letter, is of another kind of file (a text in UTF-16, another program's form):
// "Not an application file". Every file the form writes has the prefixes as they are.
LinesRead FromLines(const FileLabelTable& labels, std::span<const std::string> lines);

// Reads an application file's first 22 lines (or as many as it has) from `reader`, anything
// with readLine() and atEnd() such as a TextFileReader or a LineReader, and takes the values
// from them. A failure of the reader comes back as its message.
template <class Reader>
LinesRead readApplication(const FileLabelTable& labels, Reader& reader) {
  std::vector<std::string> lines;
  try {
    while (lines.size() < kApplicationLineCount && !reader.atEnd())
      lines.push_back(reader.readLine());
  } catch (const platform::FileError& error) {
    return {std::nullopt, error.what()};
  }
  return FromLines(labels, lines);
}

}  // namespace form
