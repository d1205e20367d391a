// SPDX-License-Identifier: MIT
#pragma once
// The keyboard BIOS's type-ahead buffer of (character, scan code) pairs.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/input_event.h"

namespace platform {

class KeyBuffer {
 public:
  // The PC's own buffer holds 15 keys. Ours is larger, so that a paste or a burst of typing
  // is not lost, but still bounded against a flood of input.
  static constexpr std::size_t kCapacity = 4096;

  // False when the buffer was full and the key was dropped.
  bool push(KeyPress key) {
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
    return true;
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  std::optional<KeyPress> peek() const {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
  }
  std::optional<KeyPress> pop() {
    if (keys_.empty()) return std::nullopt;
    KeyPress key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void clear() { keys_.clear(); }

 private:
  std::deque<KeyPress> keys_;
};

}  // namespace platform
