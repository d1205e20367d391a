// SPDX-License-Identifier: MIT
#include "desk/application_check.h"

#include <cstdio>
#include <string_view>

#include "desk/application_columns.h"

namespace desk {
namespace {

constexpr int kLineCount = static_cast<int>(form::kApplicationLineCount);

// A byte as the message shows it: printable ASCII quoted, anything else as hexadecimal.
std::string shown(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code >= 32 && code <= 126) return std::string("'") + byte + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return hex;
}

std::string kindText(int kind) {
  return kind == 1 ? "digits and blanks" : "digits, blanks and - . /";
}

bool takes(int kind, char byte) {
  if (byte == ' ' || (byte >= '0' && byte <= '9')) return true;
  return kind == 2 && (byte == '-' || byte == '.' || byte == '/');
}

// A value as it stands in the file: on `line`, from `column` (both from 1).
struct ValueInFile {
  std::string_view text;
  int line;
  std::size_t column;
};

// The faults of the value of field `index`.
void checkValue(std::size_t index, const ValueInFile& found, std::vector<Fault>& faults) {
  const std::string_view value = found.text;
  const int line = found.line;
  const std::size_t column = found.column;
  const form::Field& field = formFields()[index];
  const std::string name(kColumnNames[index]);
  const auto length = static_cast<std::size_t>(field.length);
  if (value.size() > length)
    faults.push_back({line, name + ": " + std::to_string(value.size()) +
                                " characters, the field holds " + std::to_string(length)});
  for (std::size_t i = 0; i < value.size() && i < length; ++i) {
    const char byte = value[i];
    const auto code = static_cast<unsigned char>(byte);
    std::string problem;
    if (i < field.mask.size() && (field.mask[i] == '-' || field.mask[i] == '/')) {
      if (byte != field.mask[i])
        problem = std::string(", where the field has '") + field.mask[i] + "'";
    } else if (code < 32 || code == 127) {
      problem = ", a control character";
    } else if (field.kind != 0 && !takes(field.kind, byte)) {
      problem = ", the field takes " + kindText(field.kind);
    }
    if (problem.empty()) continue;
    std::string message = name;
    message += ": ";
    message += shown(byte);
    message += " in column ";
    message += std::to_string(column + i);
    message += problem;
    faults.push_back({line, std::move(message)});
  }
}

}  // namespace

std::vector<Fault> checkApplication(const ApplicationRead& read,
                                    const form::FileLabelTable& labels) {
  std::vector<Fault> faults;
  if (!read.failure.empty()) {
    faults.push_back({0, "cannot read: " + read.failure});
    return faults;
  }
  // The lines as they stand in the bytes, each with its line end.
  std::string_view rest = read.bytes;
  std::vector<std::string_view> lines;
  std::vector<bool> endsInCrLf;
  bool lastEnded = true;
  while (!rest.empty() && lines.size() < form::kApplicationLineCount) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    lastEnded = feed != std::string_view::npos;
    rest = lastEnded ? rest.substr(feed + 1) : std::string_view();
    const bool crlf = lastEnded && !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    lines.push_back(line);
    endsInCrLf.push_back(crlf);
  }
  const int count = static_cast<int>(lines.size());

  std::vector<std::size_t> fieldOnLine(form::kApplicationLineCount, form::kFieldCount);
  for (std::size_t i = 0; i < form::kFieldCount; ++i) fieldOnLine[form::lineOf(i)] = i;
  for (int n = 1; n <= count; ++n) {
    const std::string_view line = lines[static_cast<std::size_t>(n - 1)];
    const std::size_t index = fieldOnLine[static_cast<std::size_t>(n - 1)];
    if (index == form::kFieldCount) {
      if (!line.empty()) faults.push_back({n, "line 7 is not empty"});
    } else {
      const std::string_view prefix = form::linePrefix(labels, index);
      if (!line.starts_with(prefix))
        faults.push_back({n, "the line does not begin with '" + std::string(prefix) + "'"});
      else
        checkValue(index,
                   {.text = line.substr(prefix.size()), .line = n, .column = prefix.size() + 1},
                   faults);
    }
    const bool ended = n < count || lastEnded;
    if (!ended)
      faults.push_back({n, "the line has no line end (CR LF)"});
    else if (!endsInCrLf[static_cast<std::size_t>(n - 1)])
      faults.push_back({n, "the line ends in LF alone, not CR LF"});
  }
  if (count < kLineCount)
    faults.push_back({count == 0 ? 1 : count, "the file ends after " + std::to_string(count) +
                                                  (count == 1 ? " line" : " lines") +
                                                  "; an application has 22"});
  else if (read.moreAfterLastLine || !rest.empty())
    faults.push_back({kLineCount + 1, "text after the 22nd line"});
  // The load's own refusal, should it see a fault the lines above do not.
  if (faults.empty() && !read.lines.values) faults.push_back({1, read.lines.error});
  return faults;
}

}  // namespace desk
