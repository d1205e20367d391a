// SPDX-License-Identifier: MIT
#pragma once
// The file pick list and its companions: a framed four-column list of the files that match
// a pattern, chosen with the arrow keys and Enter, 60 names to a page; the file-name test, the
// directory test and change, and the question whether the display shows colour.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/mouse_driver.h"
#include "toolkit/toolkit.h"

namespace pick_list {

// One listed file: its 12-character name (8.3 form, filled out with blanks) and where it
// stands on the screen (row and column from 1).
struct PickEntry {
  std::string name;
  int row = 0;
  int column = 0;
};

// Asks the display adapter whether it shows colour: false for a monochrome adapter (flag bit
// 7) and for the Hercules family (codes 3 to 5). The list's colours follow the answer.
bool hasColourDisplay(toolkit::Screen& screen);

class FilePicker {
 public:
  // Names on one page of the list. Up to this many the list is one page; past it, the search
  // reads on to its end and the list pages through them all.
  static constexpr int kMaxEntries = 60;
  static constexpr std::size_t kNameLength = 12;

  FilePicker(toolkit::Toolkit& toolkit, platform::Dos& dos, platform::MouseDriver& mouse)
      : toolkit_(toolkit), dos_(dos), mouse_(mouse) {}

  // The chosen file's path (upper-cased directory ending in a backslash, then the 12-character
  // name with its trailing blanks), or "" when nothing was chosen or nothing could be offered.
  // The drive and directory current on entry are current again on every way out.
  std::string PickFile(std::string_view pattern);

  static bool IsLegalFileName(std::string_view name);
  // May remove a trailing backslash from `path` (when it is longer than 3 characters).
  bool IsDirectory(std::string& path);
  void ChangeDirectory(std::string_view path);

 private:
  // The current drive's letter, ":\" and that drive's current directory: C:\FORMS, or C:\.
  std::string currentLocation() const;
  // What the list shows: the names found (kNameLength characters each, one after the other),
  // and in its title the directory and the pattern they were found with.
  struct Found {
    const std::string& names;
    const std::string& directory;
    const std::string& filePattern;
  };
  // Shows the names in a framed list and lets the user pick one; the chosen name's index
  // (0-based), or -1 when the user chose nothing.
  int runList(const Found& found);

  toolkit::Toolkit& toolkit_;
  platform::Dos& dos_;
  platform::MouseDriver& mouse_;
  bool directoryError_ = false;
};

}  // namespace pick_list
