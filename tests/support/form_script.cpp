// SPDX-License-Identifier: MIT
#include "support/form_script.h"

#include <string_view>

#include "backends/headless/screen_text.h"
#include "platform/pc_keys.h"

namespace testing_support {

std::vector<platform::KeyPress> fillFields(const std::vector<std::string>& texts) {
  std::vector<platform::KeyPress> out;
  for (const std::string& text : texts) {
    for (platform::KeyPress k : platform::keys::typed(text)) out.push_back(k);
    out.push_back(platform::keys::kEnter);
  }
  return out;
}

std::vector<platform::KeyPress> operator+(std::vector<platform::KeyPress> a,
                                          const std::vector<platform::KeyPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void passOpening(HeadlessRun& run) {
  run.backend.type("c");
  run.backend.type("c");
}

namespace {

void quitAfter(HeadlessRun& run, std::string_view saveAnswer) {
  run.backend.type(platform::keys::kCtrlF10);
  run.backend.type(saveAnswer);
  run.backend.type("y");
  run.backend.type("c");
  run.backend.type("c");
}

}  // namespace

void quitWithoutSaving(HeadlessRun& run) {
  quitAfter(run, "n");
}

void saveAndQuit(HeadlessRun& run) {
  quitAfter(run, "y");
}

std::string textAt(const platform::ScreenPage& screen, int row, int column, std::size_t length) {
  return platform::rowBytes(screen, row - 1).substr(static_cast<std::size_t>(column - 1), length);
}

namespace {

// The cells alone, characters and attributes; the cursor aside.
bool SameCellsOnly(const platform::ScreenPage& a, const platform::ScreenPage& b) {
  for (int r = 0; r < platform::ScreenPage::kRows; ++r)
    for (int c = 0; c < platform::ScreenPage::kColumns; ++c)
      if (a.character(r, c) != b.character(r, c) || a.attribute(r, c) != b.attribute(r, c))
        return false;
  return true;
}

}  // namespace

platform::Time openingTime(const std::vector<platform::headless::Frame>& frames,
                           const platform::ScreenPage& before,
                           const std::function<bool(const platform::ScreenPage&)>& shown) {
  std::size_t end = 0;
  while (end < frames.size() && !shown(frames[end].screen)) ++end;
  if (end == frames.size()) return platform::Time{-1};
  for (std::size_t i = end; i-- > 0;)
    if (SameCellsOnly(frames[i].screen, before)) return frames[end].at - frames[i + 1].at;
  return platform::Time{-1};
}

int ticksShown(const std::vector<platform::headless::Frame>& frames,
               const std::function<bool(const platform::ScreenPage&)>& shown) {
  const auto tickOf = [](platform::Time t) { return static_cast<int>(t / platform::kTick); };
  std::size_t first = 0;
  while (first < frames.size() && !shown(frames[first].screen)) ++first;
  for (std::size_t next = first + 1; next < frames.size(); ++next)
    if (!SameCellsOnly(frames[next].screen, frames[first].screen))
      return tickOf(frames[next].at) - tickOf(frames[first].at);
  return -1;
}

ScreenBuilder& paintEnteredFields(ScreenBuilder& screen) {
  const struct {
    int row, column;
    const char* text;
  } areas[] = {
      {4, 16, "                              "},
      {4, 60, "   "},
      {5, 17, "MM/DD/YY"},
      {5, 55, " -   -   -    "},
      {6, 14, "                                        "},
      {7, 14, "                                        "},
      {9, 27, "                                   "},
      {10, 27, " -   -   -    "},
      {11, 27, "                                        "},
      {12, 27, "        "},
      {13, 18, "               "},
      {13, 55, "   "},
      {14, 18, "                    "},
      {14, 58, "      "},
      {15, 54, "   "},
      {16, 25, "                    "},
      {17, 30, "YY/MM"},
      {17, 68, "      "},
      {19, 35, "   "},
      {20, 47, "                            "},
      {21, 28, "                                   "},
  };
  for (const auto& a : areas) screen.text(a.row, a.column, a.text, 0x17);
  return screen;
}

}  // namespace testing_support
