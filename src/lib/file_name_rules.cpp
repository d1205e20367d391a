// The test that a file pattern may be searched for: 8.3 lengths, no forbidden character.

#include <string_view>

#include "lib/file_picker.h"

namespace lib {
namespace {

bool IsForbidden(unsigned char c) {
  constexpr std::string_view kForbidden = "/\\[]:|<>+=;,\"";
  return c <= 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool FilePicker::IsLegalFileName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (IsForbidden(static_cast<unsigned char>(c))) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= 8;
  // Only the first dot counts: at most 8 characters before it, 3 after it.
  return dot <= 8 && name.size() - dot - 1 <= 3;
}

}  // namespace lib
