// SPDX-License-Identifier: MIT
#include "form/call_limits.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace form {
namespace {

using platform::InputEvents;
using platform::Time;

// The box: 50 cells wide, six rows, a double frame in bright white on red with a yellow title,
// a shadow to its right and below, as the program's own boxes have.
constexpr int kTop = 9;  // 0-based
constexpr int kLeft = 15;
constexpr int kWidth = 50;
constexpr int kHeight = 6;
constexpr std::uint8_t kFrame = 0x4F;
constexpr std::uint8_t kTitle = 0x4E;
constexpr std::uint8_t kShadow = 0x08;

void drawBox(platform::ScreenPage& page, std::string_view title,
             const std::array<std::string, 2>& lines) {
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      const bool top = row == 0, bottom = row == kHeight - 1;
      const bool left = column == 0, right = column == kWidth - 1;
      std::uint8_t c = ' ';
      if ((top || bottom) && !left && !right) c = 0xCD;
      if ((left || right) && !top && !bottom) c = 0xBA;
      if (top && left) c = 0xC9;
      if (top && right) c = 0xBB;
      if (bottom && left) c = 0xC8;
      if (bottom && right) c = 0xBC;
      page.setCell(kTop + row, kLeft + column, c, kFrame);
    }
    page.setCell(kTop + row + 1, kLeft + kWidth, page.character(kTop + row + 1, kLeft + kWidth),
                 kShadow);
  }
  for (int column = 1; column <= kWidth; ++column)
    page.setCell(kTop + kHeight, kLeft + column, page.character(kTop + kHeight, kLeft + column),
                 kShadow);
  const auto put = [&page](int row, std::string_view text, std::uint8_t attribute) {
    const int start = kLeft + (kWidth - static_cast<int>(text.size())) / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
      page.setCell(row, start + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
  };
  put(kTop, title, kTitle);
  put(kTop + 2, lines[0], kFrame);
  put(kTop + 3, lines[1], kFrame);
  page.cursor.startLine |= 0x20;  // hidden while the box is up
}

std::string minutesText(Time idle) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(idle).count();
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

bool isKey(const platform::InputEvent& event) {
  if (std::holds_alternative<platform::KeyPress>(event)) return true;
  const auto* report = std::get_if<platform::MouseReport>(&event);
  return report != nullptr && report->buttons != 0;
}

}  // namespace

LimitedBackend::LimitedBackend(platform::Backend& caller, CallLimits limits)
    : caller_(caller), limits_(limits), start_(caller.now()), lastKey_(start_) {}

std::optional<Time> LimitedBackend::endOf(Limit limit) const {
  if (limit == Limit::kTime && limits_.timeLeft) return start_ + *limits_.timeLeft;
  if (limit == Limit::kIdle && limits_.idle) return lastKey_ + *limits_.idle;
  return std::nullopt;
}

std::optional<Time> LimitedBackend::nextEvent() const {
  std::optional<Time> next;
  const auto consider = [&next](std::optional<Time> at) {
    if (at && (!next || *at < *next)) next = at;
  };
  for (const Limit limit : {Limit::kTime, Limit::kIdle}) {
    const auto end = endOf(limit);
    if (!end) continue;
    const bool warned = limit == Limit::kTime ? timeWarned_ : idleWarnedAt_ == lastKey_;
    consider(warned ? *end : *end - kLimitWarning);
  }
  return next;
}

void LimitedBackend::act(Time now) {
  for (const Limit limit : {Limit::kTime, Limit::kIdle}) {
    const auto end = endOf(limit);
    if (!end || now < *end) continue;
    platform::ScreenPage last = screen_;
    if (limit == Limit::kTime)
      drawBox(last, " Time is up ",
              {"Your time on the board is up.", "The form closes and keeps what you typed."});
    else
      drawBox(last, " No key ",
              {"No key for " + minutesText(*limits_.idle) + ": the form",
               "closes and keeps what you typed."});
    caller_.present(last);
    throw platform::Shutdown(kLimitExitCode, limit == Limit::kTime
                                                 ? "the caller's time on the board ran out"
                                                 : "the caller typed nothing for too long");
  }
  if (const auto end = endOf(Limit::kTime); end && !timeWarned_ && now >= *end - kLimitWarning) {
    timeWarned_ = true;
    warning_ = Limit::kTime;
    show();
  } else if (const auto idleEnd = endOf(Limit::kIdle);
             idleEnd && idleWarnedAt_ != lastKey_ && now >= *idleEnd - kLimitWarning) {
    idleWarnedAt_ = lastKey_;
    warning_ = Limit::kIdle;
    show();
  }
}

void LimitedBackend::show() {
  if (!warning_) return caller_.present(screen_);
  platform::ScreenPage shown = screen_;
  if (*warning_ == Limit::kTime)
    drawBox(
        shown, " Time ",
        {"Your time on the board ends in a minute:", "save now with Ctrl F10. Any key: go on."});
  else
    drawBox(shown, " Still there? ",
            {"No key for " + minutesText(*limits_.idle - kLimitWarning) + ": the form",
             "closes in a minute. Any key: go on."});
  caller_.present(shown);
}

void LimitedBackend::present(const platform::ScreenPage& screen) {
  screen_ = screen;
  show();
}

InputEvents LimitedBackend::waitInput(std::optional<Time> deadline) {
  for (;;) {
    act(caller_.now());
    std::optional<Time> wake = nextEvent();
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    InputEvents events = caller_.waitInput(wake);
    const auto key = std::find_if(events.begin(), events.end(), isKey);
    if (key != events.end()) {
      lastKey_ = caller_.now();
      if (warning_) {
        // The key that takes the box away does nothing else.
        events.erase(key);
        warning_.reset();
        show();
      }
    }
    if (!events.empty()) return events;
    if (deadline && caller_.now() >= *deadline) return {};
  }
}

void LimitedBackend::checkShutdown() {
  caller_.checkShutdown();
}

}  // namespace form
