// SPDX-License-Identifier: MIT
#pragma once
// The standard PC mouse driver's services, fed by the terminal's mouse reports. Positions are
// in the driver's text-mode units, 8 per character cell.

#include <cstdint>
#include <span>

#include "platform/input_event.h"

namespace platform {

class Backend;

struct MouseStatus {
  int x = 0;        // driver units: column * 8
  int y = 0;        // driver units: row * 8
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  friend bool operator==(const MouseStatus&, const MouseStatus&) = default;
};

class MouseDriver {
 public:
  explicit MouseDriver(Backend& backend);

  // Service 0: resets the driver (pointer hidden, buttons up). -1 when a mouse is present, 0
  // when not.
  int reset();
  // Services 1 and 2. The pointer shows while the show count is above zero; the terminal's
  // mouse reporting is on exactly then, so that its own selection works the rest of the time.
  void show();
  void hide();
  // Service 3: pointer position and buttons.
  MouseStatus position() const { return status_; }
  // Services 15h, 16h and 17h: the driver's state and its size in bytes.
  int stateSize() const { return kStateBytes; }
  void saveState(std::span<std::uint8_t> buffer) const;
  void restoreState(std::span<const std::uint8_t> buffer);

  // A report from the terminal (in cells of the emulated screen).
  void report(const MouseReport& report);

 private:
  static constexpr int kStateBytes = 16;
  void applyReporting();

  Backend& backend_;
  MouseStatus status_;
  int showCount_ = -1;
  bool reporting_ = false;
};

}  // namespace platform
