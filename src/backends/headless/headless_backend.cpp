// SPDX-License-Identifier: MIT
#include "backends/headless/headless_backend.h"

#include <utility>

#include "backends/headless/screen_text.h"
#include "backends/terminal_keys/key_decoder.h"
#include "platform/pc_keys.h"

namespace platform::headless {
namespace {

// Plays scripted input to a program and records what it presents. The script fills three queues:
// ready_ for input already waiting, timed_ for input due at a clock time, and steps_ for input
// handed over at waits without a deadline. waitInput draws on them and moves now_ forward instead
// of sleeping, while present stamps its frames with that same clock.
InputEvents asEvents(const std::vector<KeyPress>& keys) {
  return InputEvents(keys.begin(), keys.end());
}

}  // namespace

// The chords are read from options_, not from the parameter, which has been moved from by then;
// options_ must stay declared before decoder_.
HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)),
      decoder_(std::make_unique<terminal::KeyDecoder>(true, options_.chords)) {}

// Defined here because unique_ptr needs the complete KeyDecoder, which the header only declares.
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::type(const std::vector<KeyPress>& keys) {
  step(asEvents(keys));
}

void HeadlessBackend::type(std::string_view text) {
  type(keys::typed(text));
}

void HeadlessBackend::typeBytes(std::string_view bytes) {
  InputEvents events = decoder_->feed(bytes, now_);
  // Expiring at the decoder's own deadline resolves a lone Esc within this step, without moving
  // now_.
  if (auto deadline = decoder_->pendingDeadline()) {
    InputEvents late = decoder_->expire(*deadline);
    events.insert(events.end(), late.begin(), late.end());
  }
  step(std::move(events));
}

void HeadlessBackend::mouse(const MouseReport& report) {
  step(InputEvents{report});
}

void HeadlessBackend::step(InputEvents events) {
  // An empty step would use up a wait without giving the program any input.
  if (!events.empty()) steps_.push_back(std::move(events));
}

void HeadlessBackend::typeAhead(const std::vector<KeyPress>& keys) {
  ready_.insert(ready_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::at(Time when, InputEvents events) {
  if (!events.empty()) timed_.emplace(when, std::move(events));
}

void HeadlessBackend::atTick(std::uint32_t tick, const std::vector<KeyPress>& keys) {
  at(kTick * tick, asEvents(keys));
}

void HeadlessBackend::present(const ScreenPage& screen) {
  ++presents_;
  last_ = screen;
  // A present that changes nothing adds no frame: each frame stands until the next one's time.
  if (options_.recordFrames && (frames_.empty() || !(frames_.back().screen == screen)))
    frames_.push_back(Frame{now_, screen});
}

void HeadlessBackend::setMouseReporting(bool on) {
  if (on != mouseReporting_) ++mouseSwitches_;
  mouseReporting_ = on;
}

void HeadlessBackend::checkShutdown() {
  // Counting comes first, so a target of 0 does not match the first call. The exit code is 143,
  // the shell's convention for SIGTERM.
  if (++checks_ == terminateAtCheck_) throw Shutdown(128 + 15, "ended by signal 15");
}

InputEvents HeadlessBackend::takeDue() {
  InputEvents out = std::move(ready_);
  ready_.clear();
  while (!timed_.empty() && timed_.begin()->first <= now_) {
    auto& events = timed_.begin()->second;
    out.insert(out.end(), events.begin(), events.end());
    timed_.erase(timed_.begin());
  }
  return out;
}

InputEvents HeadlessBackend::waitInput(std::optional<Time> deadline) {
  ++waits_;
  // Tested before anything is taken, so the wait that delivers the last input returns normally and
  // the next one throws.
  if (endCode_ && steps_.empty() && ready_.empty() && timed_.empty())
    throw Shutdown(*endCode_, "ended from outside after the script");
  if (InputEvents due = takeDue(); !due.empty()) return due;
  if (!deadline) {
    idleScreens_.push_back(last_);
    if (whenIdle_) whenIdle_();
  }
  if (deadline) {
    if (*deadline <= now_) return {};
    // Input due at 50 ends a wait until 80 early, with the clock at 50. Input due exactly at 80 is
    // left for the next wait, where takeDue finds it.
    if (!timed_.empty() && timed_.begin()->first < *deadline) {
      now_ = timed_.begin()->first;
      return takeDue();
    }
    now_ = *deadline;
    return {};
  }
  if (!steps_.empty()) {
    InputEvents events = std::move(steps_.front());
    steps_.pop_front();
    return events;
  }
  if (!timed_.empty()) {
    now_ = timed_.begin()->first;
    return takeDue();
  }
  throw ScriptExhausted("the script ran out while the program waited for input\n" +
                        describeScreen(last_));
}

}  // namespace platform::headless
