// SPDX-License-Identifier: MIT
#pragma once
// Turns the bytes a terminal sends into PC key presses and mouse reports.
// A pure state machine: no I/O, time comes in as an argument.
//
// Every known encoding is accepted, whatever TERM claims: the SS3 and CSI forms of the
// function, cursor and editing keys (the Linux console's `ESC [ [ A` for F1 included), the
// xterm modifier forms `CSI 1 ; m X` and `CSI n ; m ~`, rxvt's `CSI n ^` (Ctrl), `CSI n $`
// (Shift) and `CSI n @`, modifyOtherKeys `CSI 27 ; m ; c ~`, `CSI c ; m u` and the kitty
// keyboard protocol (key releases ignored), Esc-prefixed Alt, bracketed paste, UTF-8 (or
// Latin-1) text mapped to code page 437, SGR and X10 mouse reports. The terminal's replies
// to questions (terminal_replies.h) are kept apart from the keys for `takeReplies()`; other
// strings and unknown sequences are swallowed whole. The terminal's erase byte is PC Backspace
// (8) and the other of 7F and 08 PC Ctrl Backspace (127): 7F erases unless the terminal is set
// to erase with 08. A CTerm terminal (known by its answer to the device-attributes query) sends
// 08 for Backspace and 7F for Delete, and is read so from its answer on. The bare `CSI K`,
// `CSI V`, `CSI U` and `CSI @` of ANSI-BBS terminals are End, PgUp, PgDn and Ins.
//
// A lone Esc is held until kEscTimeout after the last byte came: `pendingDeadline()` tells
// when, and `expire()` then gives the Esc key. An unfinished sequence that times out is
// dropped, never typed. Text that is pasted or typed is never taken for a command: glyphs
// whose code page 437 code is a control code (1-31, 127) are dropped.
//
// Chords for keys a terminal cannot send (F1 or F10 kept by the terminal, no Ctrl F-keys over
// ssh), from the table the decoder is given: the prefix key, then a chord's second key, give
// the chord's key. Any other key after the prefix gives the prefix key and then that key as
// usual. The prefix waits for the next key without a time limit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backends/terminal_keys/key_sequences.h"
#include "backends/terminal_keys/terminal_replies.h"
#include "platform/clock_time.h"
#include "platform/input_event.h"
#include "platform/key_chords.h"

namespace platform::terminal {

// How long a lone Esc (or an unfinished sequence) is held before it counts as typed.
inline constexpr Time kEscTimeout = std::chrono::milliseconds(25);

// A paste whose closing mark does not come within this time is taken as ended, so that a
// lost mark cannot leave the keyboard in paste mode.
inline constexpr Time kPasteIdleTimeout = std::chrono::seconds(1);

// The most bytes of an unfinished sequence that are held (the longest sequence, with an Esc
// before it); a longer sequence is dropped to its end.
inline constexpr std::size_t kMaxHeldBytes = detail::kLongestSequence + 1;

class KeyDecoder {
 public:
  // How the terminal sends text: UTF-8, code page 437 bytes, or (kAscii) Latin-1 bytes.
  explicit KeyDecoder(Charset charset, KeyChords chords = {});
  // utf8: the terminal sends UTF-8 text (else single bytes, taken as Latin-1).
  explicit KeyDecoder(bool utf8 = true, KeyChords chords = {})
      : KeyDecoder(utf8 ? Charset::kUtf8 : Charset::kAscii, std::move(chords)) {}

  // The terminal's erase character (its VERASE): when it is 08, a lone 08 is Backspace and a
  // lone 7F Ctrl Backspace; any other value keeps 7F as Backspace and 08 as Ctrl Backspace.
  void setEraseCharacter(unsigned char erase) { eraseIsCtrlH_ = erase == 0x08; }

  // Feeds bytes read at time `now`; returns every event they complete, in order. Bytes that
  // may still begin a longer sequence are held. Held bytes whose deadline has passed by
  // `now` are resolved first, as `expire(now)` would.
  InputEvents feed(std::string_view bytes, Time now);

  // When bytes are held, the time at which they resolve on their own; nullopt otherwise.
  std::optional<Time> pendingDeadline() const;

  // Resolves held bytes whose deadline has passed (a lone Esc becomes the Esc key).
  InputEvents expire(Time now);

  // Bytes held for an unfinished sequence (never more than kMaxHeldBytes).
  std::size_t heldBytes() const { return held_.size(); }

  // The terminal has said it is a CTerm.
  bool cterm() const { return cterm_; }

  // Buttons held after the last mouse report (bit 0 left, 1 right, 2 middle).
  int mouseButtons() const { return mouseButtons_; }

  // The replies completed since the last call, in the order they came. They never come out
  // of feed() or expire() as keys.
  TerminalReplies takeReplies();

 private:
  enum class Mode { kNormal, kPaste, kString, kSkip };
  using SkipState = detail::SkipState;
  using Token = detail::Token;

  std::optional<std::size_t> step(std::string_view bytes, InputEvents& out);
  std::optional<std::size_t> pasteStep(std::string_view bytes, InputEvents& out);
  std::optional<std::size_t> stringStep(std::string_view bytes);
  void endString();
  std::size_t skipStep(std::string_view bytes);
  void apply(const Token& token, InputEvents& out);
  void applyMouse(const Token& token, InputEvents& out);
  void emitKey(KeyPress key, InputEvents& out);
  void resolveHeld(std::string_view held, InputEvents& out);
  void resolvePending(InputEvents& out);

  Charset charset_;
  bool eraseIsCtrlH_ = false;
  bool cterm_ = false;
  Mode mode_ = Mode::kNormal;
  std::string held_;
  Time lastInput_{};
  SkipState skip_ = SkipState::kCsiParameters;
  bool pasteAfterCr_ = false;
  ChordReader chords_;
  int mouseButtons_ = 0;
  char stringIntroducer_ = 0;  // of the string being read
  std::string string_;         // its bytes so far, up to kLongestReplyString + 1
  TerminalReplies replies_;
};

// The Linux console sends the same bytes for F5 and Ctrl F5; its backend reads the modifier
// state (shift state bits: 1 Shift, 4 Ctrl, 8 Alt) and turns a plain key into its PC form
// with those modifiers: F1-F12, the cursor and editing keys, Ctrl Backspace. The console
// sends F11/F12 for Shift F1/F2, so with Shift alone those become Shift F1/F2. Every other
// key comes back unchanged, so the function is safe for any key.
KeyPress applyConsoleModifiers(KeyPress key, int shiftState);

}  // namespace platform::terminal
