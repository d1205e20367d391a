// SPDX-License-Identifier: MIT
#include "platform/video_memory.h"

#include <algorithm>

namespace platform {

VideoMemory::VideoMemory() {
  // A PC starts with a blank light-grey-on-black screen.
  for (std::size_t i = 0; i < kPageBytes; i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 0x07;
  }
}

std::uint8_t VideoMemory::byte(std::size_t offset) const {
  return offset < kMemoryBytes ? memory_[offset] : 0xFF;
}

void VideoMemory::setByte(std::size_t offset, std::uint8_t value) {
  if (offset < kMemoryBytes) memory_[offset] = value;
}

std::uint8_t VideoMemory::character(int row, int column) const {
  return memory_[static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2];
}

std::uint8_t VideoMemory::attribute(int row, int column) const {
  return memory_[static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2 +
                 1];
}

void VideoMemory::setCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  const std::size_t at =
      static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2;
  memory_[at] = ch;
  memory_[at + 1] = attr;
}

void VideoMemory::blank(int top, int left, int bottom, int right, std::uint8_t attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) setCell(r, c, ' ', attr);
}

}  // namespace platform
