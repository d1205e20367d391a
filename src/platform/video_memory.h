// SPDX-License-Identifier: MIT
#pragma once
// The emulated colour text screen: one 80x25 page of cells (character byte, attribute byte)
// as screen memory holds it, and the hardware cursor.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

struct Cursor {
  int row = 0;     // 0-based
  int column = 0;  // 0-based
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;

  // Bit 5 of the start line switches the cursor off, as on the PC's CRT controller.
  bool visible() const { return (startLine & 0x20) == 0; }
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class VideoMemory {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr std::size_t kRowBytes = std::size_t{kColumns} * 2;
  static constexpr std::size_t kPageBytes = kRows * kRowBytes;  // 4000
  // The adapter's memory beyond the visible page: writes that run past the last cell land
  // here and are never shown, as on the PC.
  static constexpr std::size_t kMemoryBytes = 0x8000;

  VideoMemory();

  std::uint8_t byte(std::size_t offset) const;
  void setByte(std::size_t offset, std::uint8_t value);  // ignored beyond the adapter's memory

  std::uint8_t character(int row, int column) const;  // 0-based
  std::uint8_t attribute(int row, int column) const;
  void setCell(int row, int column, std::uint8_t character, std::uint8_t attribute);

  // Every cell of the 0-based inclusive rectangle becomes a blank in `attribute`.
  void blank(int top, int left, int bottom, int right, std::uint8_t attribute);

  // The visible page, row by row, character and attribute per cell.
  const std::uint8_t* page() const { return memory_.data(); }

  Cursor cursor;
  // Video mode 3 is colour text, 7 the monochrome adapter's text mode.
  std::uint8_t mode = 3;

  friend bool operator==(const VideoMemory&, const VideoMemory&) = default;

 private:
  std::array<std::uint8_t, kMemoryBytes> memory_{};
};

}  // namespace platform
