// SPDX-License-Identifier: MIT
#include "platform/mouse_driver.h"

#include <cstring>

#include "platform/backend.h"

namespace platform {

MouseDriver::MouseDriver(Backend& backend) : backend_(backend) {}

int MouseDriver::reset() {
  status_.buttons = 0;
  showCount_ = -1;
  applyReporting();
  return backend_.mouseAvailable() ? -1 : 0;
}

void MouseDriver::show() {
  if (showCount_ < 0) ++showCount_;
  applyReporting();
}

void MouseDriver::hide() {
  --showCount_;
  applyReporting();
}

void MouseDriver::applyReporting() {
  const bool on = showCount_ >= 0 && backend_.mouseAvailable();
  if (on != reporting_) {
    reporting_ = on;
    backend_.setMouseReporting(on);
  }
}

void MouseDriver::saveState(std::span<std::uint8_t> buffer) const {
  if (buffer.size() < static_cast<std::size_t>(kStateBytes)) return;
  const std::int32_t words[4] = {status_.x, status_.y, status_.buttons, showCount_};
  std::memcpy(buffer.data(), words, sizeof words);
}

void MouseDriver::restoreState(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < static_cast<std::size_t>(kStateBytes)) return;
  std::int32_t words[4];
  std::memcpy(words, buffer.data(), sizeof words);
  // The buttons are the hand's, not the driver's: they stay as they are.
  status_.x = words[0];
  status_.y = words[1];
  showCount_ = words[3];
  applyReporting();
}

void MouseDriver::report(const MouseReport& report) {
  status_.x = report.column * 8;
  status_.y = report.row * 8;
  status_.buttons = report.buttons;
}

}  // namespace platform
