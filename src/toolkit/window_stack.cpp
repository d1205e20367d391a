// SPDX-License-Identifier: MIT
#include "toolkit/window_stack.h"

#include <algorithm>

namespace toolkit {
namespace {

using SaveBytes = std::array<std::uint8_t, WindowStack::kSaveAreaBytes>;

// A block: link word, screen offset word, saved columns byte, saved rows byte, then the cells.
constexpr std::size_t kLinkAt = 0;
constexpr std::size_t kScreenOffsetAt = 2;
constexpr std::size_t kColumnsAt = 4;
constexpr std::size_t kRowsAt = 5;
constexpr std::size_t kCellsAt = 6;

std::uint16_t readWord(const SaveBytes& area, std::size_t at) {
  return static_cast<std::uint16_t>(area[at] | area[at + 1] << 8);
}

void writeWord(SaveBytes& area, std::size_t at, std::uint16_t value) {
  area[at] = static_cast<std::uint8_t>(value & 0xFF);
  area[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Frame characters (code page 437) by style; style 0 is never drawn.
struct FrameSet {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};
constexpr std::array<FrameSet, 9> kFrames = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
    {0xD1, 0xD1, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xCB, 0xCB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xC2, 0xC2, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xD2, 0xD2, 0xD3, 0xBD, 0xBA, 0xC4},
}};

constexpr int kDefaultSpeed = 20;
constexpr std::uint8_t kSolidShadow = 0x07;
constexpr std::uint8_t kSeeThroughShadow = 0x08;

bool shadowOnLeft(int kind) {
  return kind == 1 || kind == 3;
}
bool shadowSolid(int kind) {
  return kind == 1 || kind == 2;
}

// A refusal for a window that does not fit the screen: the failing sum in the low byte and
// the size in the high byte.
int screenRefusal(int sum, int size) {
  return (size & 0xFF) << 8 | (sum & 0xFF);
}

}  // namespace

int WindowStack::OpenWindow(const WindowArea& area, const WindowStyle& style) {
  const VideoStateRecord video = screen_.VideoState();
  const int rows = video.rows;
  const int columns = video.columns;

  const int t = area.top - 1;
  // Column 1 moves to column 2, so that a left-hand shadow always has a column to fall on.
  const int l = area.left == 1 ? 1 : area.left - 1;
  const int h = area.height <= 2 ? 3 : area.height;
  const int w = area.width <= 2 ? 3 : area.width;
  int frameStyle = style.frameStyle;
  int shadowKind = style.shadowKind;
  int speed = style.speed;
  // The row below the window and the column right of it must exist, shadow or not.
  if (t + h >= rows) return screenRefusal(t + h, h);
  if (l + w >= columns) return screenRefusal(l + w, w);

  if (frameStyle < 0 || frameStyle > 8) frameStyle = 1;
  if (shadowKind < 0 || shadowKind > 4) shadowKind = 0;
  if (speed < 0) speed = kDefaultSpeed;

  ShortDelay(1);

  const int savedRows = shadowKind != 0 ? h + 1 : h;
  const int savedColumns = shadowKind != 0 ? w + 1 : w;
  const int cost = 6 + 2 * savedRows * savedColumns;

  std::size_t p = 0;
  while (readWord(saveArea_, p) != 0) p = readWord(saveArea_, p);
  const std::size_t end = p + static_cast<std::size_t>(cost);
  if (end >= kSaveAreaBytes) return static_cast<int>(end);

  const std::uint8_t attr = static_cast<std::uint8_t>(style.attribute);
  std::uint16_t screenOffset = screen_.CellAddress(t, l);
  if (shadowOnLeft(shadowKind)) screenOffset = static_cast<std::uint16_t>(screenOffset - 2);
  writeWord(saveArea_, p + kLinkAt, static_cast<std::uint16_t>(end));
  writeWord(saveArea_, p + kScreenOffsetAt, screenOffset);
  saveArea_[p + kColumnsAt] = static_cast<std::uint8_t>(savedColumns);
  saveArea_[p + kRowsAt] = static_cast<std::uint8_t>(savedRows);

  const int rowBytes = columns * 2;
  std::uint8_t* cells = saveArea_.data() + p + kCellsAt;
  for (int y = 0; y < savedRows; ++y) {
    for (int x = 0; x < savedColumns; ++x) {
      screen_.CopyCell(static_cast<std::uint16_t>(screenOffset + y * rowBytes + 2 * x),
                       cells + std::ptrdiff_t{2} * (y * savedColumns + x));
    }
  }

  ExplodeClear(t + 1, l + 1, t + h, l + w, attr, speed);

  if (frameStyle != 0) {
    const FrameSet& f = kFrames[static_cast<std::size_t>(frameStyle)];
    std::uint16_t at = screen_.CellAddress(t, l);
    screen_.PutCell(at, f.topLeft, attr);
    for (int x = 0; x < w - 2; ++x) screen_.PutCell(at, f.horizontal, attr);
    screen_.PutCell(at, f.topRight, attr);
    for (int y = t + 1; y < t + h - 1; ++y) {
      at = screen_.CellAddress(y, l);
      screen_.PutCell(at, f.vertical, attr);
      at = screen_.CellAddress(y, l + w - 1);
      screen_.PutCell(at, f.vertical, attr);
    }
    at = screen_.CellAddress(t + h - 1, l);
    screen_.PutCell(at, f.bottomLeft, attr);
    for (int x = 0; x < w - 2; ++x) screen_.PutCell(at, f.horizontal, attr);
    screen_.PutCell(at, f.bottomRight, attr);
  }

  if (shadowKind != 0) {
    const int shadowColumn = shadowOnLeft(shadowKind) ? l - 1 : l + w;
    const int belowStart = shadowOnLeft(shadowKind) ? l - 1 : l + 1;
    auto shade = [&](int y, int x) {
      std::uint16_t at = screen_.CellAddress(y, x);
      if (shadowSolid(shadowKind)) {
        screen_.PutCell(at, ' ', kSolidShadow);
      } else {
        at = static_cast<std::uint16_t>(at + 1);
        screen_.PutAttribute(at, kSeeThroughShadow);
      }
    };
    for (int y = t + 1; y <= t + h; ++y) shade(y, shadowColumn);
    for (int x = belowStart; x < belowStart + w; ++x) shade(t + h, x);
  }
  return 0;
}

int WindowStack::CloseWindow(int speed) {
  const VideoStateRecord video = screen_.VideoState();
  const int rowBytes = video.columns * 2;

  if (readWord(saveArea_, 0) == 0) return 1;
  std::size_t p = 0;
  while (readWord(saveArea_, readWord(saveArea_, p)) != 0) p = readWord(saveArea_, p);

  const std::uint16_t screenOffset = readWord(saveArea_, p + kScreenOffsetAt);
  const int savedColumns = saveArea_[p + kColumnsAt];
  const int savedRows = saveArea_[p + kRowsAt];
  if (speed < 0) speed = kDefaultSpeed;

  const std::uint8_t* cells = saveArea_.data() + p + kCellsAt;
  auto restore = [&](int y, int x) {
    screen_.CopyCell(cells + std::ptrdiff_t{2} * (y * savedColumns + x),
                     static_cast<std::uint16_t>(screenOffset + y * rowBytes + 2 * x));
  };

  // Ring by ring from the outside in: top row, bottom row, left column, right column.
  int i = 0;
  int j = savedRows - 1;
  int k = 0;
  int n = savedColumns;
  int m = savedRows;
  for (;;) {
    for (int x = k; x < k + n; ++x) restore(i, x);
    if (--m == 0) break;
    for (int x = k; x < k + n; ++x) restore(j, x);
    if (--m == 0) break;
    ++i;
    --j;
    for (int y = i; y <= j; ++y) restore(y, k);
    if (--n == 0) break;
    for (int y = i; y <= j; ++y) restore(y, k + n);
    if (--n == 0) break;
    ++k;
    if (speed != 0) ShortDelay(static_cast<std::uint16_t>(speed));
  }

  // Free the block: zero it through the first byte of the terminating link word after it.
  const std::size_t end = readWord(saveArea_, p + kLinkAt);
  std::fill(saveArea_.begin() + static_cast<std::ptrdiff_t>(p),
            saveArea_.begin() + static_cast<std::ptrdiff_t>(end) + 1, std::uint8_t{0});
  return 0;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the operation's given arguments
void WindowStack::ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed) {
  const VideoStateRecord video = screen_.VideoState();
  const int t = top - 1;
  const int l = left - 1;
  const int b = std::min(bottom - 1, video.rows - 1);
  const int r = std::min(right - 1, video.columns - 1);
  if (t >= b || l >= r) return;

  int currentTop = (t + b) / 2;
  int currentBottom = currentTop;
  int currentLeft = (l + r) / 2;
  int currentRight = currentLeft;
  if (speed < 1) speed = 1;
  const std::uint8_t attr = static_cast<std::uint8_t>(attribute);

  // From the centre outwards: one row and up to three columns per side per step.
  do {
    if (currentTop > t) --currentTop;
    if (currentBottom < b) ++currentBottom;
    for (int s = 0; s < 3 && currentLeft > l; ++s) --currentLeft;
    for (int s = 0; s < 3 && currentRight < r; ++s) ++currentRight;
    pc_.blank(currentTop, currentLeft, currentBottom, currentRight, attr);
    ShortDelay(static_cast<std::uint16_t>(speed));
  } while (currentTop > t || currentBottom < b || currentLeft > l || currentRight < r);
}

void WindowStack::ShortDelay(std::uint16_t units) {
  if (units == 0) return;
  // The monotonic clock needs no calibration: a unit is 1/44 of a tick.
  pc_.sleepUntil(pc_.now() + units * platform::kShortUnit);
}

}  // namespace toolkit
