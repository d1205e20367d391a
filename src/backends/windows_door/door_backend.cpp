// SPDX-License-Identifier: MIT
#include "backends/windows_door/door_backend.h"

#include <algorithm>
#include <utility>

#include "backends/terminal_keys/key_decoder.h"

namespace platform::windows_door {
namespace {

terminal::RenderOptions renderOptionsFor(Charset charset,
                                         const terminal::TerminalCapabilities& found) {
  terminal::RenderOptions options =
      terminal::renderOptionsFor(terminal::ansiBbsCapabilities(found));
  options.charset = charset;
  options.ansiBbs = true;
  return options;
}

}  // namespace

DoorBackend::DoorBackend(DoorLink& link, Charset charset,
                         const terminal::TerminalCapabilities& found, KeyChords chords)
    : link_(link),
      modes_{.keyProtocols = false, .ansiBbs = true},
      renderer_(renderOptionsFor(charset, found)),
      decoder_(std::make_unique<terminal::KeyDecoder>(charset, std::move(chords))) {
  active_ = true;
  try {
    send(terminal::enterModes(modes_));
    // Only the device attributes: a CTerm says so, and from then on its Backspace and Delete
    // are read as they are meant.
    send(terminal::kDeviceAttributesQuery);
    fitTo(VideoMemory::kRows, VideoMemory::kColumns);
  } catch (...) {
    leave();
    throw;
  }
}

DoorBackend::~DoorBackend() {
  leave();
}

void DoorBackend::leave() {
  if (!active_) return;
  active_ = false;
  try {
    link_.send(terminal::telnetEscape(terminal::leaveModes(modes_, renderer_.options())));
  } catch (const Shutdown&) {
    // The caller is gone already: nothing is left to give back.
  }
}

void DoorBackend::send(std::string_view bytes) {
  if (!active_) return;
  try {
    link_.send(terminal::telnetEscape(bytes));
  } catch (const Shutdown&) {
    active_ = false;  // nothing more goes to a caller who hung up, the goodbye included
    throw;
  }
}

// Places the 80x25 screen in a terminal of `rows` by `columns`, or asks for a larger one.
void DoorBackend::fitTo(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  if (auto placed = terminal::placeScreen(renderer_.options(), rows, columns)) {
    renderer_.setOptions(*placed);
    tooSmall_ = false;
  } else {
    tooSmall_ = true;
  }
  tooSmallShown_ = false;
  renderer_.invalidate();
}

void DoorBackend::present(const ScreenPage& screen) {
  lastScreen_ = screen;
  draw();
}

void DoorBackend::draw() {
  if (!lastScreen_) return;
  if (!tooSmall_) {
    send(renderer_.render(*lastScreen_));
  } else if (!tooSmallShown_) {
    send(terminal::renderTooSmall(rows_, columns_, renderer_.options().charset == Charset::kUtf8));
    renderer_.invalidate();
    tooSmallShown_ = true;
  }
}

void DoorBackend::beep() {
  send("\a");
}

InputEvents DoorBackend::waitInput(std::optional<Time> deadline) {
  if (!active_) throw Shutdown(kHangUpExitCode, "the caller's terminal was given back");
  for (;;) {
    std::optional<Time> wake = deadline;
    if (auto pending = decoder_->pendingDeadline())
      wake = wake ? std::min(*wake, *pending) : pending;
    const std::string bytes = link_.receive(wake);
    InputEvents events = bytes.empty() ? InputEvents{} : take(bytes);
    if (events.empty()) events = decoder_->expire(now());
    // While the screen is not shown nothing on it can be typed into.
    if (tooSmall_) events.clear();
    if (!events.empty()) return events;
    if (deadline && now() >= *deadline) return {};
  }
}

// Keys for the program; telnet's commands are taken out first, and the terminal's replies
// (its device attributes) go no further than the decoder.
InputEvents DoorBackend::take(std::string_view bytes) {
  const std::string filtered = telnet_.filter(bytes);
  // A caller's window size comes in the stream: the screen is placed in it anew.
  if (auto size = telnet_.takeWindowSize();
      size && (size->rows != rows_ || size->columns != columns_)) {
    fitTo(size->rows, size->columns);
    draw();
  }
  InputEvents events = decoder_->feed(filtered, now());
  decoder_->takeReplies();
  return events;
}

}  // namespace platform::windows_door
