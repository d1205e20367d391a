// SPDX-License-Identifier: MIT
// The framed four-column list in which the user moves a highlight over the names found.

#include <algorithm>
#include <string>
#include <vector>

#include "lib/file_picker.h"
#include "platform/console.h"
#include "platform/pc_keys.h"

namespace lib {
namespace {

constexpr int kPerRow = 4;
constexpr int kLastNameRow = 21;
constexpr int kWindowLeft = 11;
constexpr int kWindowWidth = 60;
constexpr int kFirstColumn = 14;
constexpr int kColumnStep = 14;
constexpr std::size_t kTitleLimit = 50;

// Keys as WaitKey gives them: a character, or the negated scan code of an extended key.
constexpr int kEnter = platform::keys::kCharEnter;
constexpr int kEsc = platform::keys::kCharEsc;
constexpr int kUp = -platform::keys::kScanUp;
constexpr int kLeft = -platform::keys::kScanLeft;
constexpr int kRight = -platform::keys::kScanRight;
constexpr int kDown = -platform::keys::kScanDown;

}  // namespace

bool FilePicker::ColourDisplay() {
  const int adapter = toolkit_.screen.AdapterType();
  const int code = adapter & 0xFF;
  const int flags = (adapter >> 8) & 0xFF;
  if ((flags & 0x80) != 0) return false;
  return code < 3 || code > 5;  // 3 to 5: the Hercules family
}

int FilePicker::runList(std::vector<PickEntry>& entries, const std::string& directory,
                        const std::string& filePattern) {
  toolkit::Screen& screen = toolkit_.screen;
  const int count = static_cast<int>(entries.size());
  const int height = std::clamp(count / kPerRow + 1, 5, 15);
  const int top = kLastNameRow - height;
  for (int k = 0; k < count; ++k) {
    entries[static_cast<std::size_t>(k)].row = top + 1 + k / kPerRow;
    entries[static_cast<std::size_t>(k)].column = kFirstColumn + kColumnStep * (k % kPerRow);
  }

  const bool colour = ColourDisplay();
  const int listAttribute = colour ? 0x30 : 0x70;
  const int highlightAttribute = colour ? 0x0E : 0x0F;

  toolkit_.windows.OpenWindow(top, kWindowLeft, height + 2, kWindowWidth, listAttribute, 1, 4, 1);
  std::string title = platform::Console::upperCase(" " + directory + filePattern + " ");
  if (title.size() > kTitleLimit) title = title.substr(0, kTitleLimit - 1) + " ";
  screen.PrintAt(top, 40 - static_cast<int>(title.size()) / 2, title, listAttribute);

  const auto show = [&](int k, int attribute) {
    const PickEntry& e = entries[static_cast<std::size_t>(k - 1)];
    screen.PrintAt(e.row, e.column, e.name, attribute);
  };
  for (int k = 1; k <= count; ++k) show(k, listAttribute);
  int selected = 1;
  show(selected, highlightAttribute);

  for (;;) {
    int target = 0;
    switch (toolkit_.keyboard.WaitKey()) {
      case kDown:
        target = selected + kPerRow;
        break;
      case kRight:
        target = selected + 1;
        break;
      case kLeft:
        target = selected - 1;
        break;
      case kUp:
        target = selected - kPerRow;
        break;
      case kEnter:
        toolkit_.windows.CloseWindow(1);
        return selected - 1;
      case kEsc:
        toolkit_.windows.CloseWindow(1);
        return -1;
      default:
        continue;
    }
    if (target < 1 || target > count) continue;
    show(selected, listAttribute);
    selected = target;
    show(selected, highlightAttribute);
  }
}

}  // namespace lib
