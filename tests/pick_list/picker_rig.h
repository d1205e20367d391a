// SPDX-License-Identifier: MIT
#pragma once
// The pick list on the headless PC, with a scratch directory as the current directory and a
// busy screen under everything, so that what the list and the message box cover shows.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "pick_list/file_picker.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "support/temp_dir.h"
#include "toolkit/toolkit.h"

namespace pick_list_testing {

inline constexpr platform::KeyPress kEnter{13, 28};
inline constexpr platform::KeyPress kEsc{27, 1};

// `text` with every "@" replaced by `location` (the place PickFile starts from).
inline std::string expand(std::string_view text, const std::string& location) {
  std::string out;
  for (char c : text) out += c == '@' ? location : std::string(1, c);
  return out;
}

struct PickerRig {
  explicit PickerRig(platform::headless::HeadlessOptions options = {})
      : backend(options),
        pc(backend),
        console(pc),
        toolkit(pc, console),
        dos(dir.path()),
        picker(toolkit, dos, pc.mouse()) {
    for (int r = 0; r < platform::ScreenPage::kRows; ++r)
      for (int c = 0; c < platform::ScreenPage::kColumns; ++c)
        pc.video().setCell(r, c, static_cast<std::uint8_t>('a' + (r * 5 + c) % 26),
                           static_cast<std::uint8_t>(0x11 + (r + 2 * c) % 0x50));
    before = pc.video();
  }

  // The current directory of C:, as DOS gives it (no drive, no leading backslash).
  std::string currentDirectory() const {
    std::string text(64, ' ');
    dos.GetDirectory(0, text);
    return text.substr(0, text.find('\0'));
  }
  // The place PickFile starts from: C:\ and the current directory.
  std::string location() const { return "C:\\" + currentDirectory(); }

  // The names a search of `pattern` gives in the host directory `hostDirectory`, in order, as
  // a separate machine sees them.
  static std::vector<std::string> searchOrder(const std::filesystem::path& hostDirectory,
                                              std::string_view pattern) {
    platform::Dos probe(hostDirectory);
    std::vector<std::string> names;
    std::string name(12, ' ');
    for (probe.FindFirst(0, pattern, name); name != std::string(12, ' '); probe.FindNext(name))
      names.push_back(name);
    probe.EndSearch();
    return names;
  }

  testing_support::TempDir dir;
  platform::headless::HeadlessBackend backend;
  platform::Pc pc;
  platform::Console console;
  toolkit::Toolkit toolkit;
  platform::Dos dos;
  pick_list::FilePicker picker;
  platform::ScreenPage before;
};

}  // namespace pick_list_testing
