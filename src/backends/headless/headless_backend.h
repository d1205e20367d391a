// SPDX-License-Identifier: MIT
#pragma once
// The test backend: a scripted keyboard and mouse, a virtual clock in which waiting is
// instant, and every change of the presented screen recorded as a frame.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/key_chords.h"

namespace platform::terminal {
class KeyDecoder;
}

namespace platform::headless {

// The program waited for a key that the script does not have.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Frame {
  Time at;
  ScreenPage screen;
};

struct HeadlessOptions {
  bool monochrome = false;
  bool mouse = true;
  bool recordFrames = true;
  KeyChords chords = {};  // for the bytes typed through the key decoder
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options = {});
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // --- The script ---------------------------------------------------------------------------
  // One step of input: delivered the next time the program waits with no deadline (that is,
  // waits for the operator). Each step is what the operator types at one such wait.
  void type(const std::vector<KeyPress>& keys);
  void type(KeyPress key) { type(std::vector<KeyPress>{key}); }
  void type(std::string_view text);  // each character an ordinary key
  // Terminal bytes, through the real key decoder, as one step; a lone Esc at the end resolves.
  void typeBytes(std::string_view bytes);
  void mouse(const MouseReport& report);
  void step(InputEvents events);
  // Keys already typed ahead: waiting at once, before the program next looks.
  void typeAhead(const std::vector<KeyPress>& keys);
  // Input that arrives when the virtual clock reaches `at`, whatever the program is doing.
  void at(Time when, InputEvents events);
  void atTick(std::uint32_t tick, const std::vector<KeyPress>& keys);
  // Called each time the program waits for the operator, before the step is handed over: a
  // test's look at what the program holds while the operator looks at the screen.
  void whenIdle(std::function<void()> look) { whenIdle_ = std::move(look); }

  // A termination request that comes while the program works without waiting: the
  // `count`-th call of checkShutdown() from now throws Shutdown as SIGTERM would.
  void terminateAtCheck(std::size_t count) { terminateAtCheck_ = checks_ + count; }

  // The run ended from outside (a signal, a hang-up) right after the last step: the first
  // wait once every step has been taken throws Shutdown with `exitCode`, as the terminal
  // backend does.
  void endAfterScript(int exitCode) { endCode_ = exitCode; }

  std::size_t stepsLeft() const { return steps_.size() + timed_.size() + ready_.size(); }

  // --- What the program did -----------------------------------------------------------------
  const ScreenPage& screen() const { return last_; }  // the last presented frame
  // Each screen presented that differs from the one before, from the time it was first shown.
  const std::vector<Frame>& frames() const { return frames_; }
  // The screen each time the program waited for the operator (a wait with no deadline),
  // in order: what the operator saw when typing each step.
  const std::vector<ScreenPage>& idleScreens() const { return idleScreens_; }
  std::size_t presents() const { return presents_; }
  // How many times the program waited (for input, for time or both): its wake-ups.
  std::size_t waits() const { return waits_; }
  void clearFrames() { frames_.clear(); }
  int beeps() const { return beeps_; }
  bool mouseReporting() const { return mouseReporting_; }
  int mouseSwitches() const { return mouseSwitches_; }
  // Ticks of the virtual clock since it started.
  std::uint32_t elapsedTicks() const { return static_cast<std::uint32_t>(now_ / kTick); }
  void advance(Time by) { now_ += by; }
  // How often the program asked whether to end while it worked without waiting.
  std::size_t shutdownChecks() const { return checks_; }

  // --- Backend ------------------------------------------------------------------------------
  void present(const ScreenPage& screen) override;
  InputEvents waitInput(std::optional<Time> deadline) override;
  Time now() override { return now_; }
  void beep() override { ++beeps_; }
  bool mouseAvailable() const override { return options_.mouse; }
  void setMouseReporting(bool on) override;
  bool monochrome() const override { return options_.monochrome; }
  void checkShutdown() override;

 private:
  InputEvents takeDue();

  HeadlessOptions options_;
  Time now_{0};
  std::deque<InputEvents> steps_;
  std::multimap<Time, InputEvents> timed_;
  InputEvents ready_;
  std::unique_ptr<terminal::KeyDecoder> decoder_;
  ScreenPage last_;
  std::vector<Frame> frames_;
  std::vector<ScreenPage> idleScreens_;
  std::size_t presents_ = 0;
  std::size_t waits_ = 0;
  int beeps_ = 0;
  bool mouseReporting_ = false;
  int mouseSwitches_ = 0;
  std::size_t checks_ = 0;
  std::size_t terminateAtCheck_ = 0;  // 0: no request scripted
  std::function<void()> whenIdle_;
  std::optional<int> endCode_;
};

}  // namespace platform::headless
