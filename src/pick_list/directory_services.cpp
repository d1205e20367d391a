// SPDX-License-Identifier: MIT
// The directory test and change that the pick list moves with, and where it returns to.

#include <string>

#include "pick_list/file_picker.h"
#include "platform/console.h"

namespace pick_list {

std::string FilePicker::currentLocation() const {
  std::string directory(64, ' ');
  dos_.GetDirectory(0, directory);
  const std::size_t end = directory.find('\0');
  if (end != std::string::npos) directory.resize(end);
  std::string location(1, static_cast<char>('A' + dos_.GetDrive()));
  return location + ":\\" + directory;
}

bool FilePicker::IsDirectory(std::string& path) {
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  const std::string location = currentLocation();
  // A failed change only sets the flag; the work goes on.
  directoryError_ = false;
  if (!dos_.SetDirectory(path)) directoryError_ = true;
  if (directoryError_) return false;
  dos_.SetDirectory(location);
  return true;
}

void FilePicker::ChangeDirectory(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const std::string letter = platform::Console::upperCase(path.substr(0, 1));
    dos_.SelectDrive(static_cast<std::uint8_t>(letter[0] - 65));
  }
  dos_.SetDirectory(path);
}

}  // namespace pick_list
