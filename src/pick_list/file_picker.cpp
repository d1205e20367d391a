// SPDX-License-Identifier: MIT
// PickFile: takes the pattern apart, checks it, searches and offers what it found.

#include "pick_list/file_picker.h"

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/mouse_driver.h"

namespace pick_list {
namespace {

constexpr std::string_view kIllegalDirectory = "Illegal drive or directory!";
constexpr std::string_view kIllegalName = "Not a legal filename!";
constexpr std::string_view kNoMatch = "No match found!";
constexpr int kMessageRow = 9;

bool isBlank(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::string FilePicker::PickFile(std::string_view pattern) {
  // The names found, kNameLength characters each, one after the other.
  std::string names;
  names.reserve(kMaxEntries * kNameLength);
  const int mousePresent = mouse_.reset();
  // Each directory is read once while the pattern is taken apart and searched; nothing read
  // is held while the operator looks at a message or the list.
  std::optional<platform::Dos::ListingScope> reading(std::in_place, dos_);
  const std::string location = currentLocation();

  // Whatever happens, the location current on entry is current again on the way out.
  const auto finish = [&](std::string result) {
    reading.reset();
    ChangeDirectory(location);
    return result;
  };
  const auto fail = [&](std::string_view message) {
    reading.reset();
    toolkit_.errorBox.MessageBox(kMessageRow, message, 0, mousePresent);
    return finish("");
  };

  std::string request(pattern);
  if (request.empty()) request = "*.*";
  if (request.size() == 2 && request[1] == ':') request += '\\';
  if (request.size() >= 3 && request[1] == ':' && request[2] != '\\') request.insert(2, 1, '\\');

  std::string directory;
  std::string filePattern;
  if (IsDirectory(request)) {
    directory = request;
    filePattern = "*.*";
  } else {
    const std::size_t cut = request.rfind('\\');
    const std::size_t split = cut == std::string::npos ? 0 : cut + 1;
    directory = request.substr(0, split);
    filePattern = request.substr(split);
  }
  if (directory.empty()) directory = location;
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();

  if (!IsDirectory(directory)) return fail(kIllegalDirectory);
  if (!IsLegalFileName(filePattern)) return fail(kIllegalName);
  ChangeDirectory(directory);

  std::string name(12, ' ');
  dos_.FindFirst(0, filePattern, name);
  if (isBlank(name)) {
    dos_.EndSearch();
    reading.reset();
    toolkit_.errorBox.MessageBox(kMessageRow, kNoMatch, 0, mousePresent);
    return finish("");
  }
  // Every name to the end of the search: past the 60th there is a page more to show for each
  // 60 names, and a directory of up to 60 costs one search step more than the names.
  int count = 0;
  for (;;) {
    names += name;
    ++count;
    dos_.FindNext(name);
    if (isBlank(name)) break;
  }
  dos_.EndSearch();
  reading.reset();
  if (directory.back() != '\\') directory += '\\';

  const int chosen =
      count == 1 ? 0
                 : runList({.names = names, .directory = directory, .filePattern = filePattern});
  if (chosen < 0) return finish("");
  return finish(platform::Console::upperCase(directory) +
                names.substr(static_cast<std::size_t>(chosen) * kNameLength, kNameLength));
}

}  // namespace pick_list
