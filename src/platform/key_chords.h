// SPDX-License-Identifier: MIT
#pragma once
// Keys typed as two: a prefix key and then a second key that together stand for a key some
// terminals cannot send. The program puts the table together; the key decoder reads it.

#include <cstdint>
#include <vector>

#include "platform/input_event.h"

namespace platform {

struct KeyChord {
  std::uint8_t second;  // the character of the second key
  KeyPress key;         // the key the two stand for
};

struct KeyChords {
  std::uint8_t prefix = 0;  // the character of the prefix key; 0: no chords
  std::vector<KeyChord> chords;
};

}  // namespace platform
