// SPDX-License-Identifier: MIT
#include "platform/pc.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "platform/mouse_driver.h"

namespace platform {

Pc::Pc(Backend& backend)
    : backend_(backend), start_(backend.now()), mouse_(std::make_unique<MouseDriver>(backend)) {
  if (backend_.monochrome()) video_.mode = 7;
}

Pc::~Pc() = default;

Pc::VideoModeInfo Pc::videoMode() const {
  return VideoModeInfo{video_.mode, VideoMemory::kColumns, 0};
}

std::optional<std::uint8_t> Pc::characterGeneratorLastRow() const {
  return static_cast<std::uint8_t>(VideoMemory::kRows - 1);
}

std::optional<std::uint8_t> Pc::displayCombination() const {
  return static_cast<std::uint8_t>(video_.mode == 7 ? 7 : 8);
}

void Pc::blank(int top, int left, int bottom, int right, std::uint8_t attribute) {
  video_.blank(top, left, bottom, right, attribute);
}

std::pair<std::uint8_t, std::uint8_t> Pc::cursorShape() const {
  return {video_.cursor.startLine, video_.cursor.endLine};
}

void Pc::setCursorShape(std::uint8_t start, std::uint8_t end) {
  video_.cursor.startLine = start;
  video_.cursor.endLine = end;
}

void Pc::setCursorPosition(int row, int column) {
  video_.cursor.row = row;
  video_.cursor.column = column;
}

void Pc::teletype(std::uint8_t character) {
  if (character == 7) backend_.beep();
}

void Pc::present() {
  backend_.present(ScreenPage(video_));
}

void Pc::accept(const InputEvents& events) {
  for (const InputEvent& event : events) {
    if (const auto* key = std::get_if<KeyPress>(&event)) {
      keys_.push(*key);
    } else if (const auto* report = std::get_if<MouseReport>(&event)) {
      mouse_->report(*report);
    }
  }
}

// The mouse driver, like the PC's, tells only where the pointer is and which buttons are down
// now. A click whose press and release come together would pass unseen between two looks of
// the program, so each look is handed input up to and including one change of the buttons;
// the rest is handed at the next look, before the outside world is asked for more.
InputEvents Pc::nextInput(std::optional<Time> deadline) {
  if (pending_.empty()) pending_ = backend_.waitInput(deadline);
  std::size_t count = 0;
  while (count < pending_.size()) {
    const auto* report = std::get_if<MouseReport>(&pending_[count++]);
    if (report && report->buttons != handedButtons_) {
      handedButtons_ = report->buttons;
      break;
    }
  }
  const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(count);
  InputEvents handed(std::make_move_iterator(pending_.begin()), std::make_move_iterator(end));
  pending_.erase(pending_.begin(), end);
  return handed;
}

bool Pc::keyWaiting() {
  if (keys_.empty()) accept(nextInput(backend_.now()));
  return !keys_.empty();
}

KeyPress Pc::readKey() {
  while (keys_.empty()) waitForInput();
  return *keys_.pop();
}

std::optional<Time> Pc::runDueTask() {
  if (task_ == nullptr) return std::nullopt;
  std::optional<Time> due = task_->due(backend_.now());
  if (!due || *due > backend_.now()) return due;
  task_->run(backend_.now());
  due = task_->due(backend_.now());
  // A task still due at once after running waits for the next wait, never spins.
  if (due && *due <= backend_.now()) return std::nullopt;
  return due;
}

void Pc::waitForInput() {
  present();
  for (;;) {
    InputEvents events = nextInput(runDueTask());
    if (events.empty()) continue;  // a resize or a swallowed sequence: nothing for the program
    accept(events);
    return;
  }
}

std::uint32_t Pc::ticks() {
  return static_cast<std::uint32_t>((backend_.now() - start_) / kTick);
}

Time Pc::nextTickBoundary() {
  const auto elapsed = backend_.now() - start_;
  return start_ + (elapsed / kTick + 1) * kTick;
}

void Pc::sleepUntil(Time t) {
  present();
  while (backend_.now() < t) {
    const std::optional<Time> due = runDueTask();
    accept(nextInput(due ? std::min(*due, t) : t));
  }
}

}  // namespace platform
