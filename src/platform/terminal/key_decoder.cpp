#include "platform/terminal/key_decoder.h"

#include <array>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/terminal/pc_key_forms.h"

namespace platform::terminal {

namespace detail {

struct Token {
  enum class Kind {
    kNeedMore,
    kSwallow,
    kKey,
    kNamed,
    kSgrMouse,
    kX10Mouse,
    kPasteStart,
    kString,
    kTooLong,
  };
  Kind kind = Kind::kSwallow;
  std::size_t length = 0;
  KeyPress key{};
  NamedKey named = NamedKey::kF1;
  Modifiers modifiers{};
  int button = 0, x = 0, y = 0;
  bool release = false;
  SkipState skip = SkipState::kCsiParameters;  // where a sequence too long to hold broke off
};

}  // namespace detail

namespace {

using Token = detail::Token;
using Kind = Token::Kind;

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kParameterLimit = 1'000'000;  // larger numbers are clamped; no key needs more
// A sequence that has not ended by this length is dropped to its end; with an Esc prefix
// before it, the bytes held stay within kMaxHeldBytes.
constexpr std::size_t kLongestSequence = kMaxHeldBytes - 1;

Token needMore() {
  return Token{.kind = Kind::kNeedMore};
}
Token tooLong(std::size_t length, detail::SkipState skip) {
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

std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}
bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool isParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isSs3Parameter(std::uint8_t b) {
  return (b >= '0' && b <= '9') || b == ';';
}

// --- Text ----------------------------------------------------------------------------------

// One UTF-8 character (or, without UTF-8, one Latin-1 byte) as its code page 437 key.
// Malformed input is dropped up to the first byte that cannot belong to it.
Token textToken(std::string_view bytes, bool utf8) {
  const std::uint8_t lead = byteAt(bytes, 0);
  auto typed = [](char32_t cp, std::size_t length) { return keyToken(textKey(cp), length); };
  if (!utf8) return typed(lead, 1);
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
std::optional<std::pair<NamedKey, bool>> tildeKey(int n) {
  using enum NamedKey;
  switch (n) {
    case 1:
    case 7:
      return std::pair{kHome, false};
    case 2:
      return std::pair{kIns, false};
    case 3:
      return std::pair{kDel, false};
    case 4:
    case 8:
      return std::pair{kEnd, false};
    case 5:
      return std::pair{kPgUp, false};
    case 6:
      return std::pair{kPgDn, false};
    case 11:
      return std::pair{kF1, false};
    case 12:
      return std::pair{kF2, false};
    case 13:
      return std::pair{kF3, false};
    case 14:
      return std::pair{kF4, false};
    case 15:
      return std::pair{kF5, false};
    case 17:
      return std::pair{kF6, false};
    case 18:
      return std::pair{kF7, false};
    case 19:
      return std::pair{kF8, false};
    case 20:
      return std::pair{kF9, false};
    case 21:
      return std::pair{kF10, false};
    case 23:
      return std::pair{kF11, false};
    case 24:
      return std::pair{kF12, false};
    case 25:
      return std::pair{kF3, true};
    case 26:
      return std::pair{kF4, true};
    case 28:
      return std::pair{kF5, true};
    case 29:
      return std::pair{kF6, true};
    case 31:
      return std::pair{kF7, true};
    case 32:
      return std::pair{kF8, true};
    case 33:
      return std::pair{kF9, true};
    case 34:
      return std::pair{kF10, true};
    default:
      return std::nullopt;
  }
}

// The cursor and function keys named by a final letter (`CSI A`, `ESC O P`).
std::optional<NamedKey> letterKey(char final) {
  using enum NamedKey;
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return std::nullopt;
  }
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
  if (p.marker != 0) return swallow(length);  // terminal replies: DA, kitty flags, modes...
  if (final == '$' || (intermediates.empty() && (final == '^' || final == '@'))) {
    // rxvt: `CSI n $` Shift, `CSI n ^` Ctrl, `CSI n @` Ctrl Shift.
    auto key = p.size() == 1 ? tildeKey(p.get(0)) : std::nullopt;
    if (!key) return swallow(length);
    return namedToken(key->first, {.shift = final != '^' || key->second, .ctrl = final != '$'},
                      length);
  }
  if (!intermediates.empty()) return swallow(length);
  switch (final) {
    case '~': {
      const int n = p.get(0);
      if (n == 200 && p.size() == 1) return Token{.kind = Kind::kPasteStart, .length = length};
      if (n == 27) return codePointToken(p, p.get(2), -1, p.get(1), length);
      auto key = tildeKey(n);
      if (!key || p.size() > 2 || isRelease(p.get(1, 1))) return swallow(length);
      Modifiers mods = modifiersFromParameter(p.get(1));
      mods.shift = mods.shift || key->second;
      return namedToken(key->first, mods, length);
    }
    case 'u':
      return codePointToken(p, p.get(0), p.get(0, 1), p.get(1), length);
    case 'Z':
      return keyToken(keys::extended(15), length);  // Shift Tab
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
    if (i >= kLongestSequence) return tooLong(i, detail::SkipState::kCsiParameters);
    digitsOnly = digitsOnly && bytes[i] >= '0' && bytes[i] <= '9';
    ++i;
  }
  const std::size_t parametersEnd = i;
  if (i < bytes.size() && bytes[i] == '$' && digitsOnly && i > 2)  // rxvt's Shift final
    return decodeCsi(bytes.substr(2, i - 2), {}, '$', i + 1);
  while (i < bytes.size() && isIntermediate(byteAt(bytes, i))) {
    if (i >= kLongestSequence) return tooLong(i, detail::SkipState::kCsiIntermediates);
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
    if (i >= kLongestSequence) return tooLong(i, detail::SkipState::kSs3Parameters);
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
      return Token{.kind = Kind::kString, .length = 2};
    case 'P':  // DCS, when a parameter follows; else Alt Shift P
      if (bytes.size() < 3) return needMore();
      if (byteAt(bytes, 2) >= 0x20 && byteAt(bytes, 2) <= 0x3F)
        return Token{.kind = Kind::kString, .length = 2};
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

Token parseToken(std::string_view bytes, bool utf8) {
  const std::uint8_t b = byteAt(bytes, 0);
  if (b == 0x1B) return parseEscape(bytes);
  if (b < 0x20) return keyToken(controlByteKey(b), 1);
  if (b == 0x7F) return keyToken(keys::kBackspace, 1);
  if (b < 0x80) return keyToken(keys::character(b), 1);
  return textToken(bytes, utf8);
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {}

InputEvents KeyDecoder::feed(std::string_view bytes, Time now) {
  InputEvents out = expire(now);
  if (bytes.empty()) return out;
  lastInput_ = now;
  std::string buffer = std::move(held_);
  held_.clear();
  buffer.append(bytes);
  const std::string_view all(buffer);
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::optional<std::size_t> used = step(all.substr(pos), out);
    if (!used) break;  // the rest may still become a longer sequence
    pos += *used;
  }
  held_.assign(all.substr(pos));
  return out;
}

std::optional<Time> KeyDecoder::pendingDeadline() const {
  if (!held_.empty() || mode_ == Mode::kString || mode_ == Mode::kSkip)
    return lastInput_ + kEscTimeout;
  if (mode_ == Mode::kPaste) return lastInput_ + kPasteIdleTimeout;
  return std::nullopt;
}

InputEvents KeyDecoder::expire(Time now) {
  InputEvents out;
  for (auto deadline = pendingDeadline(); deadline && now >= *deadline;
       deadline = pendingDeadline()) {
    resolvePending(out);
  }
  return out;
}

// Each call ends one held state, so that expire() comes to an end.
void KeyDecoder::resolvePending(InputEvents& out) {
  if (!held_.empty()) {
    const std::string held = std::move(held_);
    held_.clear();
    if (mode_ == Mode::kNormal) {
      resolveHeld(held, out);
    } else if (mode_ == Mode::kPaste) {
      // Part of what might have been the closing mark: its Esc is dropped, the rest typed.
      if (held[0] == kEsc) {
        const std::string_view rest = std::string_view(held).substr(1);
        for (std::size_t pos = 0; pos < rest.size();)
          pos += pasteStep(rest.substr(pos), out).value_or(rest.size());
      }
    } else {
      mode_ = Mode::kNormal;
    }
    return;
  }
  mode_ = Mode::kNormal;  // an unterminated string, an overlong sequence, or a paste gone quiet
}

// Held bytes are one unfinished token: a lone Esc, an Esc prefix, or a broken-off sequence or
// UTF-8 character, which is dropped.
void KeyDecoder::resolveHeld(std::string_view held, InputEvents& out) {
  if (held[0] != kEsc) return;
  if (held.size() == 1) return emitKey(keys::kEsc, out);
  if (held.size() == 2 && held[1] == 'O') return emitKey(keys::alt('o'), out);
  if (held.size() == 2 && held[1] == 'P') return emitKey(keys::alt('p'), out);
  if (held[1] == kEsc) {
    emitKey(keys::kEsc, out);
    resolveHeld(held.substr(1), out);
  }
}

std::optional<std::size_t> KeyDecoder::step(std::string_view bytes, InputEvents& out) {
  switch (mode_) {
    case Mode::kPaste:
      return pasteStep(bytes, out);
    case Mode::kString:
      return stringStep(bytes);
    case Mode::kSkip:
      return skipStep(bytes);
    case Mode::kNormal:
      break;
  }
  const Token token = parseToken(bytes, utf8_);
  if (token.kind == Kind::kNeedMore) return std::nullopt;
  apply(token, out);
  return token.length;
}

// Inside a paste everything is text: line breaks are Enter, tab is Tab, other control
// characters and the Esc of any sequence are dropped; only the closing mark ends it.
std::optional<std::size_t> KeyDecoder::pasteStep(std::string_view bytes, InputEvents& out) {
  const std::uint8_t b = byteAt(bytes, 0);
  const bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = b == '\r';
  if (b == 0x1B) {
    if (bytes.size() < kPasteEnd.size() && kPasteEnd.starts_with(bytes)) return std::nullopt;
    if (bytes.starts_with(kPasteEnd)) {
      mode_ = Mode::kNormal;
      return kPasteEnd.size();
    }
    return 1;
  }
  if (b == '\r' || (b == '\n' && !afterCr)) {
    out.push_back(keys::kEnter);
  } else if (b == '\t') {
    out.push_back(keys::kTab);
  } else if (b >= 0x20 && b < 0x7F) {
    out.push_back(keys::character(b));
  } else if (b >= 0x80) {
    const Token token = textToken(bytes, utf8_);
    if (token.kind == Kind::kNeedMore) return std::nullopt;
    if (token.kind == Kind::kKey) out.push_back(token.key);
    return token.length;
  }
  return 1;
}

// An OSC, DCS, APC or PM string is dropped up to its ST (ESC \) or BEL. An Esc that starts
// anything else ends it, and is read again as the start of what follows.
std::optional<std::size_t> KeyDecoder::stringStep(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') {
      mode_ = Mode::kNormal;
      return i + 1;
    }
    if (bytes[i] != kEsc) continue;
    if (i > 0) return i;
    if (bytes.size() < 2) return std::nullopt;  // wait for the byte after the Esc
    mode_ = Mode::kNormal;
    return bytes[1] == '\\' ? 2 : 0;
  }
  return bytes.size();
}

// The rest of a sequence too long to hold, dropped by the rules that would have ended it:
// up to and including its final byte, or up to a byte that cannot be part of it.
std::size_t KeyDecoder::skipStep(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = byteAt(bytes, i);
    if (skip_ == SkipState::kSs3Parameters) {
      if (isSs3Parameter(b)) continue;
    } else if (isParameter(b) && skip_ == SkipState::kCsiParameters) {
      continue;
    } else if (isIntermediate(b)) {
      skip_ = SkipState::kCsiIntermediates;
      continue;
    }
    mode_ = Mode::kNormal;
    return isFinal(b) ? i + 1 : i;
  }
  return bytes.size();
}

void KeyDecoder::apply(const Token& token, InputEvents& out) {
  switch (token.kind) {
    case Kind::kKey:
      return emitKey(token.key, out);
    case Kind::kNamed:
      return emitKey(pcKey(token.named, token.modifiers), out);
    case Kind::kSgrMouse:
    case Kind::kX10Mouse:
      return applyMouse(token, out);
    case Kind::kPasteStart:
      if (ctrlFPending_) {
        ctrlFPending_ = false;
        out.push_back(keys::character(6));
      }
      mode_ = Mode::kPaste;
      pasteAfterCr_ = false;
      return;
    case Kind::kString:
      mode_ = Mode::kString;
      return;
    case Kind::kTooLong:
      mode_ = Mode::kSkip;
      skip_ = token.skip;
      return;
    case Kind::kSwallow:
    case Kind::kNeedMore:
      return;
  }
}

void KeyDecoder::applyMouse(const Token& token, InputEvents& out) {
  if (token.button < 0 || (token.button & (64 | 128)) != 0) return;  // wheel, extra buttons
  if (token.x < 1 || token.y < 1) return;
  // The terminal numbers the buttons left, middle, right; the mouse driver left, right, middle.
  constexpr int kBit[4] = {1, 4, 2, 0};
  const int button = token.button & 3;
  if (token.kind == Kind::kX10Mouse && button == 3) {
    mouseButtons_ = 0;  // X10 releases do not say which button
  } else if (token.release) {
    mouseButtons_ &= ~kBit[button];
  } else {
    mouseButtons_ |= kBit[button];  // a press, or motion with the button held
  }
  out.push_back(MouseReport{.column = token.x - 1, .row = token.y - 1, .buttons = mouseButtons_});
}

void KeyDecoder::emitKey(KeyPress key, InputEvents& out) {
  if (ctrlFPending_) {
    ctrlFPending_ = false;
    switch (key.character) {
      case '1':
        out.push_back(keys::kF1);
        return;
      case '5':
        out.push_back(keys::kCtrlF5);
        return;
      case '8':
        out.push_back(keys::kCtrlF8);
        return;
      case '0':
        out.push_back(keys::kCtrlF10);
        return;
      default:
        out.push_back(keys::character(6));
        break;
    }
  }
  if (key.character == 6) {
    ctrlFPending_ = true;
    return;
  }
  out.push_back(key);
}

KeyPress applyConsoleModifiers(KeyPress key, int shiftState) {
  const Modifiers mods{
      .shift = (shiftState & 1) != 0, .alt = (shiftState & 8) != 0, .ctrl = (shiftState & 4) != 0};
  if (key == keys::kBackspace && mods.ctrl && !mods.alt) return keys::kCtrlBackspace;
  auto named = namedKeyOf(key);
  if (!named) return key;
  if (mods.shift && !mods.ctrl && !mods.alt) {
    if (*named == NamedKey::kF11) return pcKey(NamedKey::kF1, mods);
    if (*named == NamedKey::kF12) return pcKey(NamedKey::kF2, mods);
  }
  return pcKey(*named, mods);
}

}  // namespace platform::terminal
