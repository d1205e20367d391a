// SPDX-License-Identifier: MIT
#include "backends/web_keys/browser_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "backends/terminal_keys/pc_key_forms.h"
#include "platform/pc_keys.h"

namespace platform::web {
namespace {

using terminal::Modifiers;
using terminal::NamedKey;

constexpr std::array<std::pair<std::string_view, NamedKey>, 20> kNamedKeys = {{
    {"F1", NamedKey::kF1},       {"F2", NamedKey::kF2},          {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},       {"F5", NamedKey::kF5},          {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},       {"F8", NamedKey::kF8},          {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},     {"Home", NamedKey::kHome},      {"ArrowUp", NamedKey::kUp},
    {"PageUp", NamedKey::kPgUp}, {"ArrowLeft", NamedKey::kLeft}, {"ArrowRight", NamedKey::kRight},
    {"End", NamedKey::kEnd},     {"ArrowDown", NamedKey::kDown}, {"PageDown", NamedKey::kPgDn},
    {"Insert", NamedKey::kIns},  {"Delete", NamedKey::kDel},
}};

struct Decoded {
  char32_t codePoint;
  std::size_t length;  // bytes
};

// The first character of a UTF-8 text; nullopt when the text is empty or starts with a
// broken sequence.
std::optional<Decoded> firstCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x06 ? 2
                             : (lead >> 4) == 0x0E ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next >> 6) != 2) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  return Decoded{cp, length};
}

// The character of a text that holds exactly one.
std::optional<char32_t> onlyCharacter(std::string_view text) {
  const std::optional<Decoded> first = firstCharacter(text);
  if (!first || first->length != text.size()) return std::nullopt;
  return first->codePoint;
}

// The character a key types on a US keyboard, from its place (KeyboardEvent.code): what Alt
// and Ctrl combine with, whatever the layout or the Option key of a Mac makes of the key.
std::optional<char32_t> placeCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<char32_t>(code[5]);
  if (code == "Minus") return U'-';
  if (code == "Equal") return U'=';
  return std::nullopt;
}

bool isLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<KeyPress> characterKey(char32_t typed, const BrowserKey& key, Modifiers mods) {
  if (key.altGraph) return terminal::textKey(typed);
  const std::optional<char32_t> place = placeCharacter(key.code);
  if (mods.alt) return terminal::altKeyOf(place.value_or(typed));
  if (mods.ctrl) {
    // Ctrl with anything but a letter (the zoom keys), Ctrl Shift, and copy and paste stay
    // the browser's.
    const char32_t letter = place && isLetter(*place) ? *place : typed;
    if (mods.shift || !isLetter(letter)) return std::nullopt;
    if (letter == 'c' || letter == 'C' || letter == 'v' || letter == 'V') return std::nullopt;
    return terminal::ctrlKeyOf(letter);
  }
  return terminal::textKey(typed);
}

// The keys the form and its boxes act on: text, Enter, Esc, Backspace and Ctrl Backspace, the
// editing keys (with Ctrl S, D, E and X), F1, Ctrl F5, Ctrl F8, Ctrl F10 and the Ctrl F prefix.
// Any other key would do nothing in the program, so it stays the browser's: F5 reloads, Ctrl J
// shows the downloads, Alt Left goes back.
bool usedByTheProgram(const KeyPress& key) {
  using namespace keys;
  static constexpr std::array kExtended = {kF1,    kCtrlF5, kCtrlF8, kCtrlF10, kUp,   kDown, kLeft,
                                           kRight, kHome,   kEnd,    kPgUp,    kPgDn, kIns,  kDel};
  if (key.extended()) return std::find(kExtended.begin(), kExtended.end(), key) != kExtended.end();
  const int c = key.character;
  return c >= ' ' || c == kCharEnter || c == kCharEsc || c == kCharBackspace ||
         c == controlCode('F') || c == controlCode('S') || c == controlCode('D') ||
         c == controlCode('E') || c == controlCode('X');
}

}  // namespace

std::optional<KeyPress> pcKeyOf(const BrowserKey& key) {
  if (key.meta) return std::nullopt;
  const Modifiers mods{.shift = key.shift, .alt = key.alt, .ctrl = key.ctrl};
  for (const auto& [name, named] : kNamedKeys) {
    if (key.key == name) return terminal::pcKey(named, mods);
  }
  if (key.key == "Enter") return terminal::codePointKey(13, 0, mods);
  if (key.key == "Backspace") return terminal::codePointKey(8, 0, mods);
  if (key.key == "Escape") return keys::kEsc;
  if (auto typed = onlyCharacter(key.key)) return characterKey(*typed, key, mods);
  return std::nullopt;  // Tab, F11, F12, lone modifiers, dead keys, keys of an input method
}

BrowserKeyboard::Result BrowserKeyboard::press(const BrowserKey& key) {
  const std::optional<KeyPress> pc = pcKeyOf(key);
  if (!pc || !usedByTheProgram(*pc)) return {};
  Result result{.taken = true, .keys = {}};
  if (ctrlFPending_) {
    ctrlFPending_ = false;
    switch (pc->character) {
      case '1':
        result.keys.push_back(keys::kF1);
        return result;
      case '5':
        result.keys.push_back(keys::kCtrlF5);
        return result;
      case '8':
        result.keys.push_back(keys::kCtrlF8);
        return result;
      case '0':
        result.keys.push_back(keys::kCtrlF10);
        return result;
      default:
        result.keys.push_back(keys::character(6));
        break;
    }
  }
  if (pc->character == 6) {
    ctrlFPending_ = true;
  } else {
    result.keys.push_back(*pc);
  }
  return result;
}

InputEvents BrowserKeyboard::paste(std::string_view utf8) {
  InputEvents out;
  if (ctrlFPending_) {
    ctrlFPending_ = false;
    out.push_back(keys::character(6));
  }
  bool afterCr = false;
  while (!utf8.empty()) {
    const std::optional<Decoded> next = firstCharacter(utf8);
    utf8.remove_prefix(next ? next->length : 1);  // a broken byte is dropped
    if (!next) continue;
    const char32_t cp = next->codePoint;
    if ((cp == '\n' && !afterCr) || cp == '\r') {
      out.push_back(keys::kEnter);
    } else if (cp == '\t') {
      out.push_back(keys::kTab);
    } else if (auto key = terminal::textKey(cp)) {
      out.push_back(*key);
    }
    afterCr = cp == '\r';
  }
  return out;
}

}  // namespace platform::web
