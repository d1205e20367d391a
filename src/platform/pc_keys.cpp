// SPDX-License-Identifier: MIT
#include "platform/pc_keys.h"

#include <array>
#include <cctype>
#include <cstring>

namespace platform::keys {
namespace {

// Scan codes of the main keyboard's rows, as the PC numbers them.
constexpr std::string_view kRowQ = "qwertyuiop";  // 16-25
constexpr std::string_view kRowA = "asdfghjkl";   // 30-38
constexpr std::string_view kRowZ = "zxcvbnm";     // 44-50

std::uint8_t letterScan(char lower) {
  if (auto at = kRowQ.find(lower); at != std::string_view::npos) return 16 + at;
  if (auto at = kRowA.find(lower); at != std::string_view::npos) return 30 + at;
  if (auto at = kRowZ.find(lower); at != std::string_view::npos) return 44 + at;
  return 0;
}

std::uint8_t digitRowScan(char c) {
  constexpr std::string_view kRow = "1234567890-=";  // 2-13
  if (auto at = kRow.find(c); at != std::string_view::npos) return 2 + at;
  return 0;
}

}  // namespace

std::uint8_t scanCodeOf(std::uint8_t ch) {
  switch (ch) {
    case kCharBackspace:
    case kCharCtrlBackspace:
      return kScanBackspace;
    case kCharTab:
      return kScanTab;
    case kCharEnter:
      return kScanEnter;
    case kCharEsc:
      return kScanEsc;
    case ' ':
      return kScanSpace;
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) return letterScan(static_cast<char>('a' + ch - 1));  // Ctrl letters
  if (ch < 128 && std::isalpha(ch)) return letterScan(static_cast<char>(std::tolower(ch)));
  if (ch < 128) {
    if (auto scan = digitRowScan(static_cast<char>(ch))) return scan;
    constexpr std::string_view kShiftedDigits = "!@#$%^&*()_+";
    if (auto at = kShiftedDigits.find(static_cast<char>(ch)); at != std::string_view::npos)
      return 2 + at;
    switch (ch) {
      case '[':
      case '{':
        return kScanBracketLeft;
      case ']':
      case '}':
        return kScanBracketRight;
      case ';':
      case ':':
        return 0x27;
      case '\'':
      case '"':
        return 0x28;
      case '`':
      case '~':
        return 0x29;
      case '\\':
      case '|':
        return kScanBackslash;
      case ',':
      case '<':
        return 0x33;
      case '.':
      case '>':
        return 0x34;
      case '/':
      case '?':
        return 0x35;
      default:
        break;
    }
  }
  return 0;
}

KeyPress character(std::uint8_t ch) {
  return KeyPress{ch, scanCodeOf(ch)};
}

KeyPress alt(char key) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  if (auto scan = letterScan(lower)) return extended(scan);
  if (auto scan = digitRowScan(lower))
    return extended(static_cast<std::uint8_t>(scan - 2 + kScanAlt1));
  return KeyPress{};
}

std::vector<KeyPress> typed(std::string_view text) {
  std::vector<KeyPress> out;
  out.reserve(text.size());
  for (char c : text) out.push_back(character(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace platform::keys
