// SPDX-License-Identifier: MIT
#pragma once
// Reads application files as the form's load reads them: the same line reader with the same
// byte limit, and the form's codec taking the 21 values from the lines. Keeps the bytes it
// read, for the check, and reuses its buffers from file to file.

#include <string>
#include <string_view>

#include "form/application_lines.h"
#include "form/field_table.h"

namespace desk {

struct ApplicationRead {
  // Why the file could not be read at all ("No such file or directory"); empty when it was.
  std::string failure;
  // The values as a load takes them, or the message with which a load refuses the file.
  form::LinesRead lines;
  // The bytes read: up to the end of the 22nd line, or all there were within the byte limit.
  std::string_view bytes;
  // Bytes follow the 22nd line.
  bool moreAfterLastLine = false;
};

class ApplicationReader {
 public:
  ApplicationReader();
  // Valid until the next read.
  const ApplicationRead& read(const std::string& path);
  const form::FileLabelTable& labels() const { return labels_; }

 private:
  form::FileLabelTable labels_;
  std::string bytes_;
  ApplicationRead read_;
};

}  // namespace desk
