// SPDX-License-Identifier: MIT
#include "backends/terminal_keys/key_decoder.h"

#include <utility>

#include "backends/terminal_keys/pc_key_forms.h"
#include "platform/pc_keys.h"

namespace platform::terminal {
namespace {

using detail::byteAt;
using detail::isFinal;
using detail::isIntermediate;
using detail::isParameter;
using detail::isSs3Parameter;
using detail::textToken;
using Kind = detail::Token::Kind;

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

KeyDecoder::KeyDecoder(Charset charset, KeyChords chords)
    : charset_(charset), chords_(std::move(chords)) {}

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
  Token token = detail::parseToken(bytes, charset_);
  if (token.kind == Kind::kNeedMore) return std::nullopt;
  if (token.kind == Kind::kKey && token.length == 1) {
    const std::uint8_t b = byteAt(bytes, 0);
    if (cterm_) {
      if (b == 0x08) token.key = keys::kBackspace;
      if (b == 0x7F) token.key = pcKey(NamedKey::kDel, {});
    } else if (eraseIsCtrlH_) {
      if (b == 0x08) token.key = keys::kBackspace;
      if (b == 0x7F) token.key = keys::kCtrlBackspace;
    }
  }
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
    const Token token = textToken(bytes, charset_);
    if (token.kind == Kind::kNeedMore) return std::nullopt;
    if (token.kind == Kind::kKey) out.push_back(token.key);
    return token.length;
  }
  return 1;
}

// An OSC, DCS, APC or PM string runs up to its ST (ESC \) or BEL, and is a reply or nothing.
// An Esc that starts anything else ends it unread, and is read again as the start of what
// follows.
std::optional<std::size_t> KeyDecoder::stringStep(std::string_view bytes) {
  const auto keep = [this](std::string_view part) {
    const std::size_t room = kLongestReplyString + 1 - string_.size();
    string_.append(part.substr(0, room));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') {
      keep(bytes.substr(0, i));
      endString();
      return i + 1;
    }
    if (bytes[i] != kEsc) continue;
    if (i > 0) {
      keep(bytes.substr(0, i));
      return i;
    }
    if (bytes.size() < 2) return std::nullopt;  // wait for the byte after the Esc
    mode_ = Mode::kNormal;
    if (bytes[1] != '\\') return 0;
    endString();
    return 2;
  }
  keep(bytes);
  return bytes.size();
}

void KeyDecoder::endString() {
  mode_ = Mode::kNormal;
  if (auto reply = replyFromString(stringIntroducer_, string_)) replies_.push_back(*reply);
  string_.clear();
}

TerminalReplies KeyDecoder::takeReplies() {
  TerminalReplies taken = std::move(replies_);
  replies_.clear();
  return taken;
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
      chords_.release(out);
      mode_ = Mode::kPaste;
      pasteAfterCr_ = false;
      return;
    case Kind::kString:
      mode_ = Mode::kString;
      stringIntroducer_ = token.introducer;
      string_.clear();
      return;
    case Kind::kReply:
      replies_.push_back(*token.reply);
      return;
    case Kind::kTooLong:
      mode_ = Mode::kSkip;
      skip_ = token.skip;
      return;
    case Kind::kCtermReply:
      // A CTerm's device attributes: they answer the question as any terminal's do.
      cterm_ = true;
      replies_.emplace_back();  // a primary device-attributes reply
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
  chords_.take(key, out);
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
