// SPDX-License-Identifier: MIT
#include "toolkit/screen.h"

#include <array>

namespace toolkit {
namespace {

// The display-combination answer (low four bits of the active display code) -> adapter code
// and flags; 0 where the code names nothing and the EGA query decides.
constexpr std::array<std::uint16_t, 16> kDisplayCombinationAdapters = {
    0x0000,  // 0: no display
    0x8001,  // 1: MDA
    0x0102,  // 2: CGA
    0x0000,  // 3: reserved
    0x1006,  // 4: EGA, colour
    0x9006,  // 5: EGA, monochrome
    0x1007,  // 6: PGA
    0x9008,  // 7: VGA, monochrome
    0x1008,  // 8: VGA, colour
    0x0000,  // 9: reserved
    0x0409,  // 0Ah: MCGA, digital colour
    0x8409,  // 0Bh: MCGA, monochrome
    0x0409,  // 0Ch: MCGA, analogue colour
    0x0000, 0x0000, 0x0000,
};

// The EGA's video memory code 0-3 (64 to 256 KB); the emulated adapter has the full 256 KB.
constexpr int kEgaMemoryCode = 3;

}  // namespace

VideoStateRecord Screen::VideoState() {
  const platform::Pc::VideoModeInfo info = pc_.videoMode();
  // In the monochrome mode the recorded values stand as they are.
  if (info.mode == 7) return state_;
  state_.screenSegment = 0xB800;
  state_.statusPort = 0x3DA;
  state_.mode = info.mode;
  state_.columns = info.columns;
  const std::uint8_t lastRow = pc_.characterGeneratorLastRow().value_or(24);
  state_.rows = static_cast<std::uint8_t>(lastRow + 1);
  state_.page = info.page;
  // Without an EGA or VGA BIOS the adapter is a CGA, which snows unless every access waits
  // for the retrace; once set this is never cleared.
  if (!pc_.egaPresent()) state_.retraceWait = 1;
  return state_;
}

std::uint16_t Screen::CellAddress(int row, int column) {
  return static_cast<std::uint16_t>(pc_.pageStart() + row * state_.columns * 2 + column * 2);
}

// The emulated adapters never snow, so RetraceWait stays 0 and every access is made at once.

void Screen::PutCell(std::uint16_t& offset, std::uint8_t character, std::uint8_t attribute) {
  platform::VideoMemory& video = pc_.video();
  video.setByte(offset, character);
  video.setByte(static_cast<std::uint16_t>(offset + 1), attribute);
  offset = static_cast<std::uint16_t>(offset + 2);
}

void Screen::PutAttribute(std::uint16_t& offset, std::uint8_t value) {
  pc_.video().setByte(offset, value);
  offset = static_cast<std::uint16_t>(offset + 1);
}

void Screen::CopyCell(std::uint16_t offset, std::uint8_t* cell) {
  const platform::VideoMemory& video = pc_.video();
  cell[0] = video.byte(offset);
  cell[1] = video.byte(static_cast<std::uint16_t>(offset + 1));
}

void Screen::CopyCell(const std::uint8_t* cell, std::uint16_t offset) {
  platform::VideoMemory& video = pc_.video();
  video.setByte(offset, cell[0]);
  video.setByte(static_cast<std::uint16_t>(offset + 1), cell[1]);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the operation's given arguments
int Screen::PrintAt(int row, int column, std::string_view text, int attribute) {
  const VideoStateRecord video = VideoState();
  // The indices are bytes: row or column 0 wraps to 255 and so lands on the last one too.
  auto rowIndex = static_cast<std::uint8_t>(row - 1);
  auto columnIndex = static_cast<std::uint8_t>(column - 1);
  if (rowIndex >= video.rows) rowIndex = static_cast<std::uint8_t>(video.rows - 1);
  if (columnIndex >= video.columns) columnIndex = static_cast<std::uint8_t>(video.columns - 1);
  if (text.empty()) return 0;
  std::uint16_t offset = CellAddress(rowIndex, columnIndex);
  const auto cellAttribute = static_cast<std::uint8_t>(attribute);
  for (char ch : text) PutCell(offset, static_cast<std::uint8_t>(ch), cellAttribute);
  return 0;
}

int Screen::AdapterType() {
  if (const auto display = pc_.displayCombination()) {
    const std::uint16_t adapter = kDisplayCombinationAdapters[*display & 0x0F];
    if (adapter != 0) return adapter;
  }
  if (pc_.egaPresent()) {
    int flags = (kEgaMemoryCode + 1) * 4;
    if (pc_.egaMonochrome()) flags += 0x80;
    return flags << 8 | 0x06;
  }
  // Without an EGA the emulated PC has no CRT controller to probe: its monochrome mode
  // stands for the monochrome adapter, any other for a CGA.
  return pc_.videoMode().mode == 7 ? 0x8001 : 0x0102;
}

}  // namespace toolkit
