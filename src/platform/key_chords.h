// SPDX-License-Identifier: MIT
#pragma once
// Keys typed as two: a prefix key and then a second key that together stand for a key some
// terminals cannot send. The program puts the table together; the backends' key readers (the
// terminal's key decoder, the Windows console's keyboard) read keys with it.

#include <cstdint>
#include <utility>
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

// Keys read with the chords of a table: the prefix key waits, without a time limit, for the
// next key; a chord's second key then gives the chord's key, any other key the prefix key and
// then itself.
class ChordReader {
 public:
  explicit ChordReader(KeyChords chords = {}) : chords_(std::move(chords)) {}

  // Appends to `out` the keys that `key` completes.
  void take(KeyPress key, InputEvents& out);
  // A prefix that waits is typed as itself (before a paste, which is never a chord's key).
  void release(InputEvents& out);

 private:
  KeyChords chords_;
  bool prefixPending_ = false;
};

}  // namespace platform
