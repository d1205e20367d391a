// SPDX-License-Identifier: MIT
#pragma once
// Direct access to the cells of the text screen: the video state, cell addresses, the
// retrace-safe cell primitives, PrintAt and the display adapter's identity.

#include <cstdint>
#include <string_view>

#include "platform/pc.h"

namespace toolkit {

struct VideoStateRecord {
  std::uint8_t mode = 7;
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t page = 0;
  std::uint16_t screenSegment = 0xB000;
  std::uint16_t statusPort = 0x3BA;
  std::uint8_t retraceWait = 0;
};

class Screen {
 public:
  explicit Screen(platform::Pc& pc) : pc_(pc) {}

  // Queries the video BIOS again and records what it says.
  VideoStateRecord VideoState();
  const VideoStateRecord& recorded() const { return state_; }

  // Byte offset in screen memory of the 0-based cell, the active page's start included.
  std::uint16_t CellAddress(int row, int column);
  // Writes one cell and advances the offset by one cell.
  void PutCell(std::uint16_t& offset, std::uint8_t character, std::uint8_t attribute);
  // Writes one byte (an attribute, at an odd offset) and advances the offset by one byte.
  void PutAttribute(std::uint16_t& offset, std::uint8_t value);
  // Copies the cell at byte offset `offset` of screen memory into the two bytes at `cell`
  // (character, then attribute).
  void CopyCell(std::uint16_t offset, std::uint8_t* cell);
  // Copies the two bytes at `cell` into the cell at byte offset `offset` of screen memory.
  void CopyCell(const std::uint8_t* cell, std::uint16_t offset);

  // Writes `text` in `attribute` from the 1-based row and column, straight into the cells;
  // the cursor does not move. Returns 0.
  int PrintAt(int row, int column, std::string_view text, int attribute);

  // Adapter code in the low byte, adapter flags in the high byte (bit 7: monochrome).
  int AdapterType();

 private:
  platform::Pc& pc_;
  VideoStateRecord state_;
};

}  // namespace toolkit
