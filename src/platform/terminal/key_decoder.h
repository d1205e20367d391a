#pragma once
// Turns the bytes a terminal sends into PC key presses and mouse reports.
// A pure state machine: no I/O, time comes in as an argument.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock_time.h"
#include "platform/input_event.h"

namespace platform::terminal {

// How long a lone Esc (or an unfinished sequence) is held before it counts as typed.
inline constexpr Time kEscTimeout = std::chrono::milliseconds(25);

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8 text (else single bytes, taken as Latin-1).
  explicit KeyDecoder(bool utf8 = true);

  // Feeds bytes read at time `now`; returns every event they complete, in order. Bytes that
  // may still begin a longer sequence are held.
  InputEvents feed(std::string_view bytes, Time now);

  // When bytes are held, the time at which they resolve on their own; nullopt otherwise.
  std::optional<Time> pendingDeadline() const;

  // Resolves held bytes whose deadline has passed (a lone Esc becomes the Esc key).
  InputEvents expire(Time now);

 private:
  bool utf8_;
  std::string held_;
  Time heldSince_{};
  bool inPaste_ = false;
  int mouseButtons_ = 0;
};

}  // namespace platform::terminal
