// SPDX-License-Identifier: MIT
// The framed four-column list in which the user moves a highlight over the names found, 60
// names to a page.

#include <algorithm>
#include <string>
#include <vector>

#include "pick_list/file_picker.h"
#include "platform/console.h"
#include "platform/pc_keys.h"

namespace pick_list {
namespace {

constexpr int kPerRow = 4;
constexpr int kPerPage = FilePicker::kMaxEntries;
constexpr int kLastNameRow = 21;
constexpr int kWindowLeft = 11;
constexpr int kWindowWidth = 60;
constexpr int kFirstColumn = 14;
constexpr int kColumnStep = 14;
constexpr std::size_t kTitleLimit = 50;
constexpr int kPageNumberEnd = 68;   // the page number's last column, on the bottom frame
constexpr char kFrameLine = '\xC4';  // the bottom frame's line, under a shorter page number

// Where the name `index` (0-based) goes to after `key`, or `index` when the key does not move
// it. Moves run over all the names: Down and Up go to the next and previous page from the
// last and the first row, Right and Left from the last and the first name; Down onto a last
// page that has no name in that column goes to its last name. Within a page nothing wraps.
int moveTarget(platform::KeyPress key, int index, int count) {
  if (!key.extended()) return index;
  const int lastPage = (count - 1) / kPerPage;
  const int page = index / kPerPage;
  int target = index;
  switch (key.scanCode) {
    case platform::keys::kScanDown:
      target = index + kPerRow;
      if (target >= count && page < lastPage) target = count - 1;
      break;
    case platform::keys::kScanUp:
      target = index - kPerRow;
      break;
    case platform::keys::kScanRight:
      target = index + 1;
      break;
    case platform::keys::kScanLeft:
      target = index - 1;
      break;
    case platform::keys::kScanPgDn:
      if (page < lastPage) target = std::min(index + kPerPage, count - 1);
      break;
    case platform::keys::kScanPgUp:
      if (page > 0) target = index - kPerPage;
      break;
    default:
      break;
  }
  return target < 0 || target >= count ? index : target;
}

// " 2/3 ", appended piece by piece: `" " + std::to_string(...)` draws a false -Wrestrict
// warning from GCC 12 at -O3.
std::string pageLabel(int page, int pages) {
  std::string label(1, ' ');
  label += std::to_string(page);
  label += '/';
  label += std::to_string(pages);
  label += ' ';
  return label;
}

}  // namespace

bool hasColourDisplay(toolkit::Screen& screen) {
  const int adapter = screen.AdapterType();
  const int code = adapter & 0xFF;
  const int flags = (adapter >> 8) & 0xFF;
  if ((flags & 0x80) != 0) return false;
  return code < 3 || code > 5;  // 3 to 5: the Hercules family
}

int FilePicker::runList(const Found& found) {
  const std::string& names = found.names;
  toolkit::Screen& screen = toolkit_.screen;
  const int count = static_cast<int>(names.size() / kNameLength);
  const int pages = (count + kPerPage - 1) / kPerPage;
  const int height = std::clamp(std::min(count, kPerPage) / kPerRow + 1, 5, 15);
  const int top = kLastNameRow - height;
  // One page's places; with more than one page, every place of the window is written on each
  // page, blanks where the last page has no name.
  std::vector<PickEntry> entries(static_cast<std::size_t>(pages > 1 ? kPerPage : count));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    entries[k].row = top + 1 + static_cast<int>(k) / kPerRow;
    entries[k].column = kFirstColumn + kColumnStep * (static_cast<int>(k) % kPerRow);
  }

  const bool colour = hasColourDisplay(screen);
  const int listAttribute = colour ? 0x30 : 0x70;
  const int highlightAttribute = colour ? 0x0E : 0x0F;

  toolkit_.windows.OpenWindow(
      {.top = top, .left = kWindowLeft, .height = height + 2, .width = kWindowWidth},
      {.attribute = listAttribute, .frameStyle = 1, .shadowKind = 4, .speed = 1});
  std::string title = platform::Console::upperCase(" " + found.directory + found.filePattern + " ");
  if (title.size() > kTitleLimit) title = title.substr(0, kTitleLimit - 1) + " ";
  screen.PrintAt(top, 40 - static_cast<int>(title.size()) / 2, title, listAttribute);

  const std::string lastPageNumber = pageLabel(pages, pages);
  const auto showPage = [&](int page) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::size_t index = static_cast<std::size_t>(page * kPerPage) + k;
      entries[k].name = index < static_cast<std::size_t>(count)
                            ? names.substr(index * kNameLength, kNameLength)
                            : std::string(kNameLength, ' ');
      screen.PrintAt(entries[k].row, entries[k].column, entries[k].name, listAttribute);
    }
    if (pages == 1) return;
    std::string number = pageLabel(page + 1, pages);
    number.insert(0, lastPageNumber.size() - number.size(), kFrameLine);
    screen.PrintAt(top + height + 1, kPageNumberEnd + 1 - static_cast<int>(number.size()), number,
                   listAttribute);
  };
  const auto highlight = [&](int index, int attribute) {
    const PickEntry& e = entries[static_cast<std::size_t>(index % kPerPage)];
    screen.PrintAt(e.row, e.column, e.name, attribute);
  };

  int selected = 0;
  showPage(0);
  highlight(selected, highlightAttribute);
  for (;;) {
    const platform::KeyPress key = toolkit_.keyboard.waitKeyPress();
    if (key.character == platform::keys::kCharEnter || key.character == platform::keys::kCharEsc) {
      toolkit_.windows.CloseWindow(1);
      return key.character == platform::keys::kCharEnter ? selected : -1;
    }
    const int target = moveTarget(key, selected, count);
    if (target == selected) continue;
    if (target / kPerPage == selected / kPerPage) {
      highlight(selected, listAttribute);
    } else {
      showPage(target / kPerPage);
    }
    selected = target;
    highlight(selected, highlightAttribute);
  }
}

}  // namespace pick_list
