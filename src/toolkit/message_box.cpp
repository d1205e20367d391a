// SPDX-License-Identifier: MIT
#include "toolkit/message_box.h"

#include <span>
#include <string>

#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace toolkit {
namespace {

constexpr int kBoxRows = 8;
constexpr int kBoxColumns = 50;
constexpr int kBoxLeft = 14;        // 0-based screen column of the box's first column
constexpr int kMessageColumn = 19;  // 0-based
constexpr int kMessageLength = 40;  // characters of the message that are shown
constexpr int kButtonColumn = 34;   // 0-based: the button's eight yellow cells
constexpr int kSavedRows = 9;       // the box and its shadow row
constexpr int kScreenColumns = 80;  // the box assumes an 80-column screen
constexpr std::uint8_t kShadow = 0x08;
constexpr std::uint8_t kButton = 0x0E;
constexpr int kHotLeft = 272;  // pointer units, 8 per cell
constexpr int kHotRight = 336;

// The box picture in code page 437, row by row.
constexpr const char* kPicture[kBoxRows] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xBB",
    "\xBA  \xDA\xC4"
    "Error"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF  \xBA",
    "\xBA  \xB3                                          \xB3  \xBA",
    "\xBA  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9  "
    "\xBA",
    "\xBA                 \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB7                   \xBA",
    "\xBA                 \xB3   Okay   \xBA                   \xBA",
    "\xBA                 \xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC                   \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xBC",
};

constexpr bool pictureRowsFit() {
  for (const char* row : kPicture)
    if (std::char_traits<char>::length(row) != kBoxColumns) return false;
  return true;
}
static_assert(pictureRowsFit(), "every row of the box picture has 50 cells");

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the operation's given arguments
int ErrorBox::MessageBox(int topRow, std::string_view message, int attribute, int mouseFlag) {
  platform::Pc& pc = pc_;
  platform::MouseDriver& mouse = mouse_;

  const VideoStateRecord video = screen_.VideoState();
  std::uint8_t boxAttribute = static_cast<std::uint8_t>(attribute);
  if (boxAttribute == 0) boxAttribute = video.mode == 7 ? 0x70 : 0x4E;
  const std::uint8_t messageAttribute =
      boxAttribute == 0x70 ? boxAttribute : static_cast<std::uint8_t>(boxAttribute + 1);

  bool mouseSaved = false;
  bool mouseUsed = false;
  const int mouseStateSize = mouseFlag != 0 ? mouse.stateSize() : 0;
  if (mouseFlag != 0) {
    if (mouseStateSize >= 0 && mouseStateSize <= static_cast<int>(savedMouse_.size())) {
      mouse.saveState(std::span(savedMouse_.data(), static_cast<std::size_t>(mouseStateSize)));
      mouseSaved = true;
    }
    mouseUsed = mouse.reset() == -1;
  }

  const auto [cursorStart, cursorEnd] = pc.cursorShape();
  keyboard_.HideCursor();

  // The row is a byte: row 0 wraps to 255 and is then lowered like any row that is too low.
  std::uint8_t top = static_cast<std::uint8_t>(topRow - 1);
  const int highestTop = video.rows - kSavedRows;
  if (top > highestTop) top = static_cast<std::uint8_t>(highestTop);

  const std::uint16_t saveFrom = screen_.CellAddress(top, 0);
  for (int i = 0; i < kSavedRows * kScreenColumns; ++i)
    screen_.CopyCell(static_cast<std::uint16_t>(saveFrom + 2 * i),
                     savedCells_.data() + std::ptrdiff_t{2} * i);

  for (int row = 0; row < kBoxRows; ++row) {
    std::uint16_t offset = screen_.CellAddress(top + row, kBoxLeft);
    for (int column = 0; column < kBoxColumns; ++column)
      screen_.PutCell(offset, static_cast<std::uint8_t>(kPicture[row][column]), boxAttribute);
    if (row > 0) {
      ++offset;  // the attribute byte of the cell right of the box
      screen_.PutAttribute(offset, kShadow);
    }
  }
  std::uint16_t shadow = screen_.CellAddress(top + kBoxRows, kBoxLeft + 1);
  for (int column = 0; column < kBoxColumns; ++column) {
    ++shadow;
    screen_.PutAttribute(shadow, kShadow);
  }

  std::uint16_t text = screen_.CellAddress(top + 2, kMessageColumn);
  for (char c : message.substr(0, kMessageLength))
    screen_.PutCell(text, static_cast<std::uint8_t>(c), messageAttribute);

  const int buttonRow = top + 5;
  std::uint16_t button = screen_.CellAddress(buttonRow, kButtonColumn);
  for (int column = 0; column < 8; ++column) {
    ++button;
    screen_.PutAttribute(button, kButton);
  }

  if (mouseUsed) mouse.show();
  const int hotTop = 8 * buttonRow;
  const auto onButton = [&](const platform::MouseStatus& s) {
    return s.x >= kHotLeft && s.x <= kHotRight && s.y >= hotTop && s.y <= hotTop + 8;
  };

  keyboard_.FlushKeys();
  pc.teletype(7);

  // Each turn looks at the mouse and the keyboard once; a turn in which nothing happened
  // blocks until the outside world has something new.
  for (;;) {
    if (mouseUsed) {
      const platform::MouseStatus status = mouse.position();
      if ((status.buttons & 1) != 0) {
        if (onButton(status)) {
          while ((mouse.position().buttons & 1) != 0) pc.waitForInput();
          break;
        }
        pc.waitForInput();  // held elsewhere: keys typed meanwhile stay in the buffer
        continue;
      }
    }
    if (pc.keyWaiting()) {
      if (pc.readKey().character == platform::keys::kCharEnter) break;
      continue;
    }
    pc.waitForInput();
  }

  if (mouseUsed) mouse.hide();

  std::uint16_t destination = screen_.CellAddress(top, 0);
  const std::uint8_t* restore = savedCells_.data();
  for (int i = 0; i < kSavedRows * kScreenColumns; ++i, restore += 2)
    screen_.PutCell(destination, restore[0], restore[1]);
  pc.setCursorShape(cursorStart, cursorEnd);
  if (mouseSaved)
    mouse.restoreState(std::span<const std::uint8_t>(savedMouse_.data(),
                                                     static_cast<std::size_t>(mouseStateSize)));
  return 0;
}

}  // namespace toolkit
