// SPDX-License-Identifier: MIT
#pragma once
// A board's limits on a call: the caller's time left and the time they may sit without a key.
// A minute before either runs out a box in the program's look says so over whatever is on the
// screen (the next key only takes it away, and a key resets the idle limit); when one runs
// out, a last box says so and the run ends as a hang-up does, by platform::Shutdown with
// kLimitExitCode.
//
// It stands between the program and the backend that meets the caller, so that every wait of
// every step (the opening, the form, a question, the pick list) keeps the limits, and the
// screen memory under the box is never touched.

#include <optional>

#include "platform/backend.h"

namespace form {

// The exit status of a run ended by a limit.
inline constexpr int kLimitExitCode = 3;
// How long before a limit the warning comes.
inline constexpr platform::Time kLimitWarning = std::chrono::minutes(1);

struct CallLimits {
  std::optional<platform::Time> timeLeft;  // from the start of the run
  std::optional<platform::Time> idle;      // without a key
};

class LimitedBackend final : public platform::Backend {
 public:
  // The limits count from now.
  LimitedBackend(platform::Backend& caller, CallLimits limits);

  void present(const platform::ScreenPage& screen) override;
  platform::InputEvents waitInput(std::optional<platform::Time> deadline) override;
  platform::Time now() override { return caller_.now(); }
  void beep() override { caller_.beep(); }
  bool mouseAvailable() const override { return caller_.mouseAvailable(); }
  void setMouseReporting(bool on) override { caller_.setMouseReporting(on); }
  bool monochrome() const override { return caller_.monochrome(); }
  void checkShutdown() override;

 private:
  enum class Limit { kTime, kIdle };
  std::optional<platform::Time> endOf(Limit limit) const;
  // The next moment a warning or an end is due.
  std::optional<platform::Time> nextEvent() const;
  // Shows a warning or ends the run where one is due at `now`.
  void act(platform::Time now);
  void show();

  platform::Backend& caller_;
  CallLimits limits_;
  platform::Time start_;
  platform::Time lastKey_;
  bool timeWarned_ = false;
  std::optional<platform::Time> idleWarnedAt_;  // the key time the idle warning was for
  std::optional<Limit> warning_;                // the box on the screen now
  platform::ScreenPage screen_;                 // the program's screen, without the box
};

}  // namespace form
