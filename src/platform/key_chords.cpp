// SPDX-License-Identifier: MIT
#include "platform/key_chords.h"

#include "platform/pc_keys.h"

namespace platform {

void ChordReader::take(KeyPress key, InputEvents& out) {
  if (prefixPending_) {
    prefixPending_ = false;
    for (const KeyChord& chord : chords_.chords) {
      if (!key.extended() && key.character == chord.second) {
        out.push_back(chord.key);
        return;
      }
    }
    out.push_back(keys::character(chords_.prefix));
  }
  if (chords_.prefix != 0 && key.character == chords_.prefix) {
    prefixPending_ = true;
    return;
  }
  out.push_back(key);
}

void ChordReader::release(InputEvents& out) {
  if (!prefixPending_) return;
  prefixPending_ = false;
  out.push_back(keys::character(chords_.prefix));
}

}  // namespace platform
