// SPDX-License-Identifier: MIT
#pragma once
// What the screen shows at one moment, as a value: the visible 80x25 page of screen memory
// (4,000 bytes, character and attribute per cell), the hardware cursor and the video mode.
// The PC hands it to the backend on every present; the headless backend keeps it as a frame.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video_memory.h"

namespace platform {

class ScreenPage {
 public:
  static constexpr int kRows = VideoMemory::kRows;
  static constexpr int kColumns = VideoMemory::kColumns;
  static constexpr std::size_t kRowBytes = VideoMemory::kRowBytes;
  static constexpr std::size_t kPageBytes = VideoMemory::kPageBytes;

  ScreenPage();  // blank light grey on black, as a PC starts
  // The part of screen memory that is shown, with its cursor and mode.
  ScreenPage(const VideoMemory& memory);  // NOLINT(google-explicit-constructor): a snapshot

  std::uint8_t character(int row, int column) const {  // 0-based
    return cells_[static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2];
  }
  std::uint8_t attribute(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2 +
                  1];
  }
  void setCell(int row, int column, std::uint8_t character, std::uint8_t attribute);

  // The page, row by row, character and attribute per cell.
  const std::uint8_t* bytes() const { return cells_.data(); }

  Cursor cursor;
  std::uint8_t mode = 3;

  friend bool operator==(const ScreenPage&, const ScreenPage&) = default;

 private:
  std::array<std::uint8_t, kPageBytes> cells_;
};

}  // namespace platform
