// SPDX-License-Identifier: MIT
// The test that a file pattern may be searched for: 8.3 lengths, no forbidden character.

#include <string_view>

#include "pick_list/file_picker.h"
#include "platform/dos_name_characters.h"

namespace pick_list {
namespace {

// A pattern holds the characters of a DOS name, its dots and the wildcards.
bool mayStandInAPattern(char c) {
  return platform::isDosNameCharacter(c) || c == '.' ||
         platform::kDosWildcards.find(c) != std::string_view::npos;
}

}  // namespace

bool FilePicker::IsLegalFileName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!mayStandInAPattern(c)) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= 8;
  // Only the first dot counts: at most 8 characters before it, 3 after it.
  return dot <= 8 && name.size() - dot - 1 <= 3;
}

}  // namespace pick_list
