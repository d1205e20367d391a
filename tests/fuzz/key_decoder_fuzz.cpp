// SPDX-License-Identifier: MIT
// Random bytes in random pieces at random times. The decoder must not crash, must hold no
// more than its bound, must never leave a deadline that has already passed (the backend
// would wake up for nothing, again and again), and must give only keys and mouse reports the
// PC could give. Pieces fed at one instant must give exactly what the whole input gives in one
// piece: how the terminal's bytes are split into reads changes nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "backends/terminal_keys/key_decoder.h"

namespace {

using namespace std::chrono_literals;
using platform::InputEvent;
using platform::InputEvents;
using platform::KeyPress;
using platform::MouseReport;
using platform::Time;
using platform::terminal::KeyDecoder;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

void checkEvents(const InputEvents& events) {
  for (const InputEvent& event : events) {
    if (const auto* key = std::get_if<KeyPress>(&event)) {
      // An extended key always has a scan code, and the PC's extended codes end at 166.
      if (key->character == 0) require(key->scanCode != 0 && key->scanCode <= 166, "bad scan code");
    } else {
      const auto& mouse = std::get<MouseReport>(event);
      require(mouse.column >= 0 && mouse.row >= 0, "mouse report outside the terminal");
      require(mouse.buttons >= 0 && mouse.buttons <= 7, "mouse buttons out of range");
    }
  }
}

void checkState(const KeyDecoder& decoder, Time now) {
  require(decoder.heldBytes() <= platform::terminal::kMaxHeldBytes, "held buffer too large");
  const auto deadline = decoder.pendingDeadline();
  require(!deadline || *deadline > now, "deadline already passed");
}

void append(InputEvents& to, const InputEvents& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Chords as the program gives them: Ctrl F, then a digit.
platform::KeyChords chords() {
  return {.prefix = 6,
          .chords = {{'1', platform::KeyPress{0, 59}},
                     {'5', platform::KeyPress{0, 98}},
                     {'8', platform::KeyPress{0, 101}},
                     {'0', platform::KeyPress{0, 103}}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool utf8 = input.ConsumeBool();
  struct Piece {
    std::string bytes;
    Time gap;
    bool expireFirst;
  };
  constexpr Time kGaps[] = {0ms, 1ms, 24ms, 25ms, 30ms, 999ms, 2s};
  std::vector<Piece> pieces;
  std::string whole;
  while (input.remaining_bytes() > 0) {
    Piece piece;
    piece.gap = kGaps[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kGaps) - 1)];
    piece.expireFirst = input.ConsumeBool();
    piece.bytes = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 40));
    whole += piece.bytes;
    pieces.push_back(std::move(piece));
  }

  // In time: the backend expires at the deadline when nothing came, or feeds late bytes.
  {
    KeyDecoder decoder(utf8, chords());
    Time now = 1s;
    for (const Piece& piece : pieces) {
      now += piece.gap;
      if (piece.expireFirst) {
        checkEvents(decoder.expire(now));
        checkState(decoder, now);
      }
      checkEvents(decoder.feed(piece.bytes, now));
      checkState(decoder, now);
    }
    checkEvents(decoder.expire(now + 1h));
    require(!decoder.pendingDeadline(), "a deadline left after everything expired");
  }

  // At one instant: the same events however the input is split.
  const Time instant = 1s;
  KeyDecoder split(utf8, chords());
  InputEvents fromPieces;
  for (const Piece& piece : pieces) append(fromPieces, split.feed(piece.bytes, instant));
  append(fromPieces, split.expire(instant + 1h));

  KeyDecoder once(utf8, chords());
  InputEvents fromWhole = once.feed(whole, instant);
  append(fromWhole, once.expire(instant + 1h));
  require(fromPieces == fromWhole, "split reads decode differently");
  require(split.mouseButtons() == once.mouseButtons(), "split reads track buttons differently");
  return 0;
}
