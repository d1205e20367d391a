// SPDX-License-Identifier: MIT
#include "backends/terminal_keys/key_sequences.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/pc_keys.h"

namespace platform::terminal::detail {
namespace {

using Kind = Token::Kind;

constexpr char kEsc = '\x1b';
constexpr int kParameterLimit = 1'000'000;  // larger numbers are clamped; no key needs more

Token needMore() {
  return Token{.kind = Kind::kNeedMore};
}
Token tooLong(std::size_t length, SkipState skip) {
  return Token{.kind = Kind::kTooLong, .length = length, .skip = skip};
}
Token swallow(std::size_t length) {
  return Token{.kind = Kind::kSwallow, .length = length};
}
Token keyToken(KeyPress key, std::size_t length) {
  return Token{.kind = Kind::kKey, .length = length, .key = key};
}
Token keyToken(std::optional<KeyPress> key, std::size_t length) {
  return key ? keyToken(*key, length) : swallow(length);
}
Token namedToken(NamedKey named, Modifiers modifiers, std::size_t length) {
  return Token{.kind = Kind::kNamed, .length = length, .named = named, .modifiers = modifiers};
}

// --- Control sequences ---------------------------------------------------------------------

// The parameters of a CSI or SS3 sequence: `;` separates them, `:` their parts.
struct Parameters {
  char marker = 0;  // a private marker (< = > ?) before them
  std::vector<std::array<int, 3>> list;
  bool malformed = false;

  int get(std::size_t index, std::size_t part = 0) const {
    return index < list.size() ? list[index][part] : -1;
  }
  std::size_t size() const { return list.size(); }
};

Parameters parseParameters(std::string_view text) {
  Parameters p;
  if (!text.empty() && text[0] >= '<' && text[0] <= '?') {
    p.marker = text[0];
    text.remove_prefix(1);
  }
  if (text.empty()) return p;
  p.list.push_back({-1, -1, -1});
  std::size_t part = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int& value = p.list.back()[part];
      value = value < 0 ? c - '0' : value * 10 + (c - '0');
      if (value > kParameterLimit) value = kParameterLimit;
    } else if (c == ':') {
      if (part < 2) ++part;
    } else if (c == ';') {
      p.list.push_back({-1, -1, -1});
      part = 0;
    } else {
      p.malformed = true;  // a private marker in the middle
    }
  }
  return p;
}

// The number keys of the `CSI n ~` form (and rxvt's `^ $ @` finals). 25-34 are F13-F20,
// which the Linux console and rxvt send for Shift F3-F10.
struct NumberedKey {
  int number;
  NamedKey key;
  bool shift;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, NamedKey::kHome, false}, {2, NamedKey::kIns, false},  {3, NamedKey::kDel, false},
    {4, NamedKey::kEnd, false},  {5, NamedKey::kPgUp, false}, {6, NamedKey::kPgDn, false},
    {7, NamedKey::kHome, false}, {8, NamedKey::kEnd, false},  {11, NamedKey::kF1, false},
    {12, NamedKey::kF2, false},  {13, NamedKey::kF3, false},  {14, NamedKey::kF4, false},
    {15, NamedKey::kF5, false},  {17, NamedKey::kF6, false},  {18, NamedKey::kF7, false},
    {19, NamedKey::kF8, false},  {20, NamedKey::kF9, false},  {21, NamedKey::kF10, false},
    {23, NamedKey::kF11, false}, {24, NamedKey::kF12, false}, {25, NamedKey::kF3, true},
    {26, NamedKey::kF4, true},   {28, NamedKey::kF5, true},   {29, NamedKey::kF6, true},
    {31, NamedKey::kF7, true},   {32, NamedKey::kF8, true},   {33, NamedKey::kF9, true},
    {34, NamedKey::kF10, true},
};

const NumberedKey* tildeKey(int number) {
  for (const NumberedKey& key : kNumberedKeys) {
    if (key.number == number) return &key;
  }
  return nullptr;
}

// The cursor and function keys named by a final letter (`CSI A`, `ESC O P`).
std::optional<NamedKey> letterKey(char final) {
  constexpr std::string_view kLetters = "ABCDHFPQRS";
  constexpr NamedKey kKeys[] = {NamedKey::kUp,   NamedKey::kDown, NamedKey::kRight, NamedKey::kLeft,
                                NamedKey::kHome, NamedKey::kEnd,  NamedKey::kF1,    NamedKey::kF2,
                                NamedKey::kF3,   NamedKey::kF4};
  if (auto at = kLetters.find(final); at != std::string_view::npos) return kKeys[at];
  return std::nullopt;
}

// rxvt's lower-case arrows: Shift with `CSI a-d`, Ctrl with `ESC O a-d`.
std::optional<NamedKey> rxvtArrow(char final) {
  switch (final) {
    case 'a':
      return NamedKey::kUp;
    case 'b':
      return NamedKey::kDown;
    case 'c':
      return NamedKey::kRight;
    case 'd':
      return NamedKey::kLeft;
    default:
      return std::nullopt;
  }
}

// The editing keys of ANSI-BBS terminals (SyncTERM, NetRunner and others), which send the
// bare CSI forms: `CSI K` End, `CSI V` PgUp, `CSI U` PgDn, `CSI @` Insert. No terminal sends
// these finals without parameters for anything else.
std::optional<NamedKey> ansiBbsKey(char final) {
  switch (final) {
    case 'K':
      return NamedKey::kEnd;
    case 'V':
      return NamedKey::kPgUp;
    case 'U':
      return NamedKey::kPgDn;
    case '@':
      return NamedKey::kIns;
    default:
      return std::nullopt;
  }
}

// CTerm's answer to `CSI c`: `CSI = 67;84;101;114;109;...c`, "CTerm" spelt in ASCII codes and
// then its revision.
bool isCtermIdentity(const Parameters& p) {
  constexpr int kName[] = {'C', 'T', 'e', 'r', 'm'};
  if (p.size() < std::size(kName)) return false;
  for (std::size_t i = 0; i < std::size(kName); ++i)
    if (p.get(i) != kName[i]) return false;
  return true;
}

bool isRelease(int eventType) {
  return eventType == 3;
}

// The kitty protocol's own numbers for the keypad keys (57399-57427); the rest of its
// private-use range (F13 and up, media and modifier keys) has no PC key.
Token kittyFunctionalKey(int code, Modifiers mods, std::size_t length) {
  constexpr std::string_view kKeypadText = "0123456789./*-+\r=,";  // 57399-57416
  using enum NamedKey;
  constexpr std::array<NamedKey, 10> kKeypadKeys = {kLeft, kRight, kUp,  kDown, kPgUp,
                                                    kPgDn, kHome,  kEnd, kIns,  kDel};
  if (code >= 57399 && code < 57399 + static_cast<int>(kKeypadText.size())) {
    return keyToken(codePointKey(static_cast<unsigned char>(kKeypadText[code - 57399]), 0, mods),
                    length);
  }
  if (code >= 57417 && code <= 57426) return namedToken(kKeypadKeys[code - 57417], mods, length);
  return swallow(length);
}

// `CSI code ; mods u`, `CSI 27 ; mods ; code ~` and the kitty protocol's key reports.
Token codePointToken(const Parameters& p, int code, int shifted, int modsParameter,
                     std::size_t length) {
  if (code < 0 || isRelease(p.get(1, 1))) return swallow(length);
  const Modifiers mods = modifiersFromParameter(modsParameter);
  if (code >= 0xE000 && code <= 0xF8FF) return kittyFunctionalKey(code, mods, length);
  return keyToken(codePointKey(static_cast<char32_t>(code),
                               shifted > 0 ? static_cast<char32_t>(shifted) : 0, mods),
                  length);
}

Token sgrMouse(const Parameters& p, char final, std::size_t length) {
  if (p.size() != 3 || p.get(0) < 0 || p.get(1) < 1 || p.get(2) < 1) return swallow(length);
  return Token{.kind = Kind::kSgrMouse,
               .length = length,
               .button = p.get(0),
               .x = p.get(1),
               .y = p.get(2),
               .release = final == 'm'};
}

Token decodeCsi(std::string_view parameterBytes, std::string_view intermediates, char final,
                std::size_t length) {
  const Parameters p = parseParameters(parameterBytes);
  if (p.malformed) return swallow(length);
  if (p.marker == '<' && intermediates.empty() && (final == 'M' || final == 'm'))
    return sgrMouse(p, final, length);
  if (p.marker == '=' && final == 'c' && isCtermIdentity(p))
    return Token{.kind = Kind::kCtermReply, .length = length};
  if (p.marker != 0) {
    // Terminal replies: device attributes and mode reports are handed on, the rest (kitty
    // flags and others nobody asked for) dropped.
    auto reply = replyFromControl(p.marker, parameterBytes.substr(1), intermediates, final);
    if (!reply) return swallow(length);
    return Token{.kind = Kind::kReply, .length = length, .reply = std::move(reply)};
  }
  if (intermediates.empty() && p.size() == 0) {
    if (auto named = ansiBbsKey(final)) return namedToken(*named, {}, length);
  }
  if (final == '$' || (intermediates.empty() && (final == '^' || final == '@'))) {
    // rxvt: `CSI n $` Shift, `CSI n ^` Ctrl, `CSI n @` Ctrl Shift.
    const NumberedKey* key = p.size() == 1 ? tildeKey(p.get(0)) : nullptr;
    if (!key) return swallow(length);
    return namedToken(key->key, {.shift = final != '^' || key->shift, .ctrl = final != '$'},
                      length);
  }
  if (!intermediates.empty()) return swallow(length);
  switch (final) {
    case '~': {
      const int n = p.get(0);
      if (n == 200 && p.size() == 1) return Token{.kind = Kind::kPasteStart, .length = length};
      if (n == 27) return codePointToken(p, p.get(2), -1, p.get(1), length);
      const NumberedKey* key = tildeKey(n);
      if (!key || p.size() > 2 || isRelease(p.get(1, 1))) return swallow(length);
      Modifiers mods = modifiersFromParameter(p.get(1));
      mods.shift = mods.shift || key->shift;
      return namedToken(key->key, mods, length);
    }
    case 'u':
      return codePointToken(p, p.get(0), p.get(0, 1), p.get(1), length);
    case 'Z':
      return keyToken(keys::kShiftTab, length);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      if (p.size() != 0) return swallow(length);
      return namedToken(*rxvtArrow(final), {.shift = true}, length);
    default:
      break;
  }
  auto named = letterKey(final);
  if (!named) return swallow(length);  // focus events, unknown keys and the rest
  int modsParameter = -1;
  if (p.size() >= 2) {
    // `CSI 1 ; m X`; anything else with two numbers (a cursor position report) is no key.
    if (p.size() > 2 || (p.get(0) != 1 && p.get(0) != -1) || isRelease(p.get(1, 1)))
      return swallow(length);
    modsParameter = p.get(1);
  } else if (p.size() == 1) {
    modsParameter = p.get(0);  // the older `CSI m X`
  }
  return namedToken(*named, modifiersFromParameter(modsParameter), length);
}

Token parseCsi(std::string_view bytes) {
  if (bytes.size() < 3) return needMore();
  if (bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (bytes.size() < 4) return needMore();
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E') return namedToken(static_cast<NamedKey>(c - 'A'), {}, 4);
    return swallow(isFinal(byteAt(bytes, 3)) ? 4 : 3);
  }
  if (bytes[2] == 'M') {  // X10 mouse: three bytes follow, whatever their values
    if (bytes.size() < 6) return needMore();
    return Token{.kind = Kind::kX10Mouse,
                 .length = 6,
                 .button = byteAt(bytes, 3) - 32,
                 .x = byteAt(bytes, 4) - 32,
                 .y = byteAt(bytes, 5) - 32};
  }
  std::size_t i = 2;
  bool digitsOnly = true;
  while (i < bytes.size() && isParameter(byteAt(bytes, i))) {
    if (i >= kLongestSequence) return tooLong(i, SkipState::kCsiParameters);
    digitsOnly = digitsOnly && bytes[i] >= '0' && bytes[i] <= '9';
    ++i;
  }
  const std::size_t parametersEnd = i;
  if (i < bytes.size() && bytes[i] == '$' && digitsOnly && i > 2)  // rxvt's Shift final
    return decodeCsi(bytes.substr(2, i - 2), {}, '$', i + 1);
  while (i < bytes.size() && isIntermediate(byteAt(bytes, i))) {
    if (i >= kLongestSequence) return tooLong(i, SkipState::kCsiIntermediates);
    ++i;
  }
  if (i >= bytes.size()) return needMore();
  if (!isFinal(byteAt(bytes, i))) return swallow(i);  // broken off: drop what came so far
  return decodeCsi(bytes.substr(2, parametersEnd - 2),
                   bytes.substr(parametersEnd, i - parametersEnd), bytes[i], i + 1);
}

// SS3: `ESC O` and one letter, optionally with a modifier (`ESC O 5 P`, `ESC O 1 ; 5 P`).
Token parseSs3(std::string_view bytes) {
  if (bytes.size() < 3) return needMore();
  std::size_t i = 2;
  while (i < bytes.size() && isSs3Parameter(byteAt(bytes, i))) {
    if (i >= kLongestSequence) return tooLong(i, SkipState::kSs3Parameters);
    ++i;
  }
  if (i >= bytes.size()) return needMore();
  const std::uint8_t b = byteAt(bytes, i);
  if (!isFinal(b)) {
    // `ESC O` then something that ends no sequence: Alt Shift O, which is Alt O.
    return i == 2 ? keyToken(keys::alt('o'), 2) : swallow(i);
  }
  const Parameters p = parseParameters(bytes.substr(2, i - 2));
  const Modifiers mods = modifiersFromParameter(p.size() == 0 ? -1 : p.list.back()[0]);
  const char final = static_cast<char>(b);
  const std::size_t length = i + 1;
  if (auto named = letterKey(final)) return namedToken(*named, mods, length);
  if (auto arrow = rxvtArrow(final)) return namedToken(*arrow, {.ctrl = true}, length);
  // The keypad in application mode.
  if (final == 'M') return keyToken(keys::kEnter, length);
  if (final == 'X') return keyToken(keys::character('='), length);
  if (final >= 'j' && final <= 'y') {
    constexpr std::string_view kKeypad = "*+,-./0123456789";
    return keyToken(keys::character(static_cast<std::uint8_t>(kKeypad[final - 'j'])), length);
  }
  return swallow(length);
}

Token parseEscape(std::string_view bytes) {
  if (bytes.size() < 2) return needMore();
  const std::uint8_t c = byteAt(bytes, 1);
  switch (c) {
    case '[':
      return parseCsi(bytes);
    case 'O':
      return parseSs3(bytes);
    case ']':
    case '_':
    case '^':  // OSC, APC, PM: strings up to ST or BEL
      return Token{.kind = Kind::kString, .length = 2, .introducer = static_cast<char>(c)};
    case 'P':  // DCS, when a parameter follows; else Alt Shift P
      if (bytes.size() < 3) return needMore();
      if (byteAt(bytes, 2) >= 0x20 && byteAt(bytes, 2) <= 0x3F)
        return Token{.kind = Kind::kString, .length = 2, .introducer = 'P'};
      return keyToken(keys::alt('p'), 2);
    case kEsc: {
      // Esc before a key's sequence is Alt with that key (rxvt and others).
      if (bytes.size() < 3) return needMore();
      if (bytes[2] != '[' && bytes[2] != 'O') return keyToken(keys::kEsc, 1);
      Token inner = parseEscape(bytes.substr(1));
      if (inner.kind == Kind::kNeedMore) return inner;
      if (inner.kind != Kind::kNamed) return keyToken(keys::kEsc, 1);
      inner.modifiers.alt = true;
      inner.length += 1;
      return inner;
    }
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    if (auto key = altKeyOf(c)) return keyToken(*key, 2);
  }
  return keyToken(keys::kEsc, 1);  // Esc, then the byte as itself
}

}  // namespace

// --- Text ----------------------------------------------------------------------------------

// One UTF-8 character, code page 437 byte or Latin-1 byte as its code page 437 key.
// Malformed input is dropped up to the first byte that cannot belong to it.
Token textToken(std::string_view bytes, Charset charset) {
  const std::uint8_t lead = byteAt(bytes, 0);
  auto typed = [](char32_t cp, std::size_t length) { return keyToken(textKey(cp), length); };
  if (charset == Charset::kCp437) return keyToken(keys::character(lead), 1);
  if (charset != Charset::kUtf8) return typed(lead, 1);
  std::size_t length = 0;
  char32_t cp = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return swallow(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return needMore();
    const std::uint8_t b = byteAt(bytes, i);
    const bool fits = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!fits) return swallow(i);
    cp = (cp << 6) | (b & 0x3F);
  }
  return typed(cp, length);
}

Token parseToken(std::string_view bytes, Charset charset) {
  const std::uint8_t b = byteAt(bytes, 0);
  if (b == 0x1B) return parseEscape(bytes);
  if (b < 0x20) return keyToken(controlByteKey(b), 1);
  if (b == 0x7F) return keyToken(keys::kBackspace, 1);
  if (b < 0x80) return keyToken(keys::character(b), 1);
  return textToken(bytes, charset);
}

}  // namespace platform::terminal::detail
