// SPDX-License-Identifier: MIT
#include "platform/screen_page.h"

#include <cstring>

namespace platform {

ScreenPage::ScreenPage() {
  for (std::size_t i = 0; i < kPageBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

ScreenPage::ScreenPage(const VideoMemory& memory) : cursor(memory.cursor), mode(memory.mode) {
  std::memcpy(cells_.data(), memory.page(), kPageBytes);
}

void ScreenPage::setCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  const std::size_t at =
      static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * 2;
  cells_[at] = ch;
  cells_[at + 1] = attr;
}

}  // namespace platform
