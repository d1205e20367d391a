#pragma once
// The file pick list and its companions: a framed four-column list of the files that match
// a pattern, chosen with the arrow keys and Enter; the file-name test, the directory test and
// change, and the colour-display test.

#include <string>
#include <string_view>

#include "platform/dos.h"
#include "toolkit/toolkit.h"

namespace lib {

class FilePicker {
 public:
  FilePicker(toolkit::Toolkit& toolkit, platform::Dos& dos) : toolkit_(toolkit), dos_(dos) {}

  // The chosen file's path (upper-cased directory ending in a backslash, then the 12-character
  // name with its trailing blanks), or "" when nothing was chosen or nothing could be offered.
  // The drive and directory current on entry are current again on every way out.
  std::string PickFile(std::string_view pattern);

  static bool IsLegalFileName(std::string_view name);
  // May remove a trailing backslash from `path` (when it is longer than 3 characters).
  bool IsDirectory(std::string& path);
  void ChangeDirectory(std::string_view path);
  bool ColourDisplay();

 private:
  toolkit::Toolkit& toolkit_;
  platform::Dos& dos_;
  bool directoryError_ = false;
};

}  // namespace lib
