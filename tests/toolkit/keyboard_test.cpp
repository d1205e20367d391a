// SPDX-License-Identifier: MIT
// The keyboard, timing and cursor services on the virtual clock: key codes, discarding keys
// typed ahead without waiting, pauses in whole clock ticks, the C key and the hidden cursor.

#include "toolkit/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "toolkit_rig.h"

namespace {

using platform::KeyPress;
using platform::kTick;
using platform::Time;
using platform::headless::ScriptExhausted;
using toolkit_testing::ToolkitRig;
namespace keys = platform::keys;

struct KeyCase {
  const char* name;
  KeyPress key;
  int code;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  return out << c.name;
}

class WaitKeyCode : public testing::TestWithParam<KeyCase> {};

TEST_P(WaitKeyCode, GivesCharacterOrNegatedScanCode) {
  ToolkitRig rig;
  rig.backend.type(GetParam().key);
  EXPECT_EQ(rig.toolkit.keyboard.WaitKey(), GetParam().code);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, WaitKeyCode,
    testing::Values(
        KeyCase{"KeypadUp", KeyPress{0, 72}, -72},
        KeyCase{"SeparateUp", KeyPress{0xE0, 72}, -72},
        KeyCase{"SeparatePgDn", KeyPress{0xE0, 81}, -81},
        KeyCase{"F1", keys::kF1, -59},
        KeyCase{"Enter", keys::kEnter, 13},
        KeyCase{"Esc", keys::kEsc, 27},
        KeyCase{"Letter", keys::character('a'), 'a'},
        // E0h typed with Alt on the numeric keypad has scan code 0.
        KeyCase{"AltTypedE0", KeyPress{0xE0, 0}, 0},
        KeyCase{"AltTypedFF", KeyPress{0xFF, 0}, 255}
    ),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(WaitKey, WaitsForTheOperator) {
  ToolkitRig rig;
  rig.backend.type(keys::kEsc);
  EXPECT_EQ(rig.toolkit.keyboard.WaitKey(), 27);
  EXPECT_EQ(rig.backend.idleScreens().size(), 1u) << "the screen was shown while it waited";
  EXPECT_THROW(rig.toolkit.keyboard.WaitKey(), ScriptExhausted);
}

TEST(FlushKeys, DiscardsEveryWaitingKeyWithoutWaitingForMore) {
  ToolkitRig rig;
  rig.backend.typeAhead(keys::typed("abcd"));
  rig.backend.typeAhead({keys::kUp});
  rig.backend.type("x");  // typed later, at the next wait: must stay

  rig.toolkit.keyboard.FlushKeys();

  EXPECT_TRUE(rig.pc.keyBuffer().empty());
  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
  EXPECT_EQ(rig.backend.now(), Time{0});
  EXPECT_EQ(rig.toolkit.keyboard.WaitKey(), 'x');
}

TEST(FlushKeys, ReturnsAtOnceWhenNoneIsWaiting) {
  ToolkitRig rig;
  rig.backend.type("x");
  rig.toolkit.keyboard.FlushKeys();
  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
  EXPECT_EQ(rig.backend.now(), Time{0});
  EXPECT_TRUE(rig.backend.idleScreens().empty());
}

struct PauseCase {
  float seconds;
  int ticks;
};

std::ostream& operator<<(std::ostream& out, const PauseCase& c) {
  return out << c.seconds << "s";
}

class PauseLength : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseLength, WaitsWholeTicksOfTheSecondsTimes18Point2) {
  ToolkitRig rig;  // the clock starts on a tick boundary, so every tick waited is whole
  rig.toolkit.keyboard.Pause(GetParam().seconds);
  EXPECT_EQ(rig.backend.now(), kTick * GetParam().ticks);
  // A still screen: one sleep to the end, not a wake-up every tick.
  EXPECT_EQ(rig.backend.waits(), GetParam().ticks == 0 ? 0u : 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Seconds, PauseLength,
                         testing::Values(
                             PauseCase{0.7f, 12},
                             PauseCase{1.0f, 18},
                             PauseCase{3.0f, 54},
                             PauseCase{0.1f, 1},
                             PauseCase{0.05f, 0},
                             PauseCase{0.0f, 0},
                             PauseCase{-1.0f, 0},
                             PauseCase{3600.0f, 0},
                             PauseCase{4000.0f, 0},
                             PauseCase{3599.0f, 65501}
                         ));
// clang-format on

struct DelayCase {
  const char* name;
  Time startsAt;  // into the first tick
  std::uint16_t ticks;
  Time lasts;
};

std::ostream& operator<<(std::ostream& out, const DelayCase& c) {
  return out << c.name;
}

class DelayLength : public testing::TestWithParam<DelayCase> {};

TEST_P(DelayLength, EndsOnTheNthTickChange) {
  const DelayCase& c = GetParam();
  ToolkitRig rig;
  rig.backend.advance(c.startsAt);
  rig.toolkit.keyboard.Delay(c.ticks);
  EXPECT_EQ(rig.backend.now() - c.startsAt, c.lasts);
  // The screen is shown once for the whole wait, and not at all for no wait.
  EXPECT_EQ(rig.backend.presents(), c.ticks == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DelayLength,
    testing::Values(DelayCase{"ZeroReturnsAtOnce", kTick / 3, 0, Time{0}},
                    DelayCase{"OnBoundaryLastsWholeTicks", Time{0}, 3, kTick * 3},
                    DelayCase{"MidTickFirstWaitIsShort", kTick / 2, 3, kTick * 3 - kTick / 2},
                    DelayCase{"JustBeforeTickLastsBarelyMoreThanNMinus1", kTick - Time{1}, 18,
                              kTick * 17 + Time{1}},
                    DelayCase{"OneTickFromMidTick", kTick / 4, 1, kTick - kTick / 4}),
    [](const testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST(Delay, KeysTypedMeanwhileStayWaiting) {
  ToolkitRig rig;
  rig.backend.atTick(1, {keys::character('q')});
  rig.toolkit.keyboard.Delay(2);
  EXPECT_EQ(rig.pc.keyBuffer().size(), 1u);
}

class WaitForContinueKeys : public testing::TestWithParam<std::vector<KeyPress>> {};

TEST_P(WaitForContinueKeys, ReturnsOnlyOnC) {
  ToolkitRig rig;
  for (KeyPress key : GetParam()) rig.backend.type(key);
  rig.backend.type("z");  // after the C: must not be read
  rig.toolkit.keyboard.WaitForContinue();
  EXPECT_EQ(rig.backend.stepsLeft(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WaitForContinueKeys,
    testing::Values(std::vector<KeyPress>{keys::character('C')},
                    std::vector<KeyPress>{keys::character('c')},
                    // F9's scan code is that of "C"; Alt C is an extended key too.
                    std::vector<KeyPress>{keys::kEnter, keys::kEsc, keys::functionKey(9),
                                          keys::alt('C'), keys::character('x'),
                                          keys::character('c')}));

TEST(WaitForContinue, IgnoresEverythingButC) {
  ToolkitRig rig;
  rig.backend.type(
      {keys::kEnter, keys::kEsc, keys::functionKey(9), keys::character('y'), keys::character(' ')});
  EXPECT_THROW(rig.toolkit.keyboard.WaitForContinue(), ScriptExhausted);
  EXPECT_TRUE(rig.pc.keyBuffer().empty()) << "every other key is read and dropped";
}

struct CursorCase {
  std::uint8_t start;
  std::uint8_t end;
  std::uint8_t hiddenStart;
};

class HideCursorShape : public testing::TestWithParam<CursorCase> {};

TEST_P(HideCursorShape, SetsBit5OfTheStartLine) {
  ToolkitRig rig;
  rig.pc.setCursorShape(GetParam().start, GetParam().end);
  rig.toolkit.keyboard.HideCursor();
  EXPECT_EQ(rig.pc.cursorShape(), std::make_pair(GetParam().hiddenStart, GetParam().end));
  EXPECT_FALSE(rig.pc.video().cursor.visible());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, HideCursorShape,
                         testing::Values(
                             CursorCase{6, 7, 0x26},
                             CursorCase{0, 7, 0x20},
                             CursorCase{0x26, 7, 0x26}
                         ));
// clang-format on

}  // namespace
