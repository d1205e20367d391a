// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "support/screen_compare.h"

namespace {

using platform::Console;
using platform::Pc;
using platform::headless::HeadlessBackend;
using testing_support::ScreenBuilder;

// These tests script keys into the headless backend, drive Console or Pc directly, and check the
// resulting screen page, cursor or clock. Members initialise in declaration order, so backend must
// stay before pc and pc before console, since each is built from the one above.
struct ConsoleTest : ::testing::Test {
  HeadlessBackend backend;
  Pc pc{backend};
  Console console{pc};
};

// The background keeps its low three bits, so 8 becomes 0. A foreground of 16 or more sets the top
// bit: 30 on 0 is 14 plus 0x80, giving 0x8E.
TEST_F(ConsoleTest, ColourNumbersMakeAttributeBytes) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1, 0x10},
      {11, 4, 0x4B},
      {7, 8, 0x07},
      {30, 0, 0x8E},
      {31, 0, 0x8F},
      {15, 1, 0x1F},
  };
  // clang-format on
  for (const Case& c : cases) {
    console.setColour(c.foreground, c.background);
    EXPECT_EQ(console.attribute(), c.attribute) << c.foreground << " on " << c.background;
  }
  console.setColour(7, 4);
  console.setForeground(14);
  EXPECT_EQ(console.attribute(), 0x4E) << "a foreground alone keeps the background";
}

TEST_F(ConsoleTest, PrintWritesAtTheCursorAndWrapsAndBreaksLines) {
  console.setColour(0, 1);
  console.clearScreen();
  console.locate(2, 78);
  console.setColour(14, 0);
  // A, B and C fill columns 78 to 80; D wraps to column 1 of the next row, leaving the cursor at
  // column 2.
  console.print("ABCD");
  EXPECT_EQ(console.row(), 3);
  EXPECT_EQ(console.column(), 2);
  console.printLine("E");
  EXPECT_EQ(console.row(), 4);
  EXPECT_EQ(console.column(), 1);
  ScreenBuilder expected(0x10);
  expected.text(2, 78, "ABC", 0x0E).text(3, 1, "DE", 0x0E);
  EXPECT_SCREEN_EQ(pc.video(), expected);
}

TEST_F(ConsoleTest, PrintLineOnTheLastRowScrollsTheScreen) {
  console.locate(1, 1);
  console.print("top");
  console.locate(25, 1);
  // The line break on row 25 moves everything up one row, so "bottom" ends on row 24 and "top"
  // leaves the screen.
  console.printLine("bottom");
  EXPECT_EQ(console.row(), 25);
  ScreenBuilder expected;
  expected.text(24, 1, "bottom", 0x07);
  EXPECT_SCREEN_EQ(pc.video(), expected);
}

TEST_F(ConsoleTest, LocateSetsVisibilityAndShape) {
  console.locate(5, 10, true, 0, 7);
  // locate counts from 1, the page's cursor from 0.
  EXPECT_EQ(pc.video().cursor, (platform::Cursor{4, 9, 0, 7}));
  console.setCursorVisible(false);
  EXPECT_FALSE(pc.video().cursor.visible());
  // No shape is given here, so the start line set earlier must survive hiding and showing.
  console.locate(6, 1, true);
  EXPECT_TRUE(pc.video().cursor.visible());
  EXPECT_EQ(pc.video().cursor.startLine, 0);
}

TEST_F(ConsoleTest, ReadKeyGivesCharactersAndExtendedKeys) {
  backend.type({platform::keys::character('a'), platform::keys::kCtrlF10});
  EXPECT_EQ(console.readKey(), platform::keys::character('a'));
  EXPECT_EQ(console.readKey(), platform::keys::kCtrlF10);
  // Only ASCII letters change; the byte 0xE9 passes through.
  EXPECT_EQ(Console::upperCase("yes, n\xE9"), "YES, N\xE9");
}

TEST_F(ConsoleTest, ScriptThatRunsOutEndsWithTheScreen) {
  console.print("waiting here");
  try {
    // With no key scripted, the wait throws instead of blocking, and the message carries the
    // screen text.
    console.readKey();
    FAIL() << "the wait should not return";
  } catch (const platform::headless::ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("waiting here"), std::string::npos) << e.what();
  }
}

TEST(PcClock, SleepingIsInstantOnTheVirtualClockAndCountsTicks) {
  HeadlessBackend backend;
  Pc pc(backend);
  EXPECT_EQ(pc.ticks(), 0u);
  pc.sleepUntil(platform::kTick * 12);
  EXPECT_EQ(pc.ticks(), 12u);
  EXPECT_EQ(backend.elapsedTicks(), 12u);
  // Standing exactly on tick 12, the next boundary is 13, not 12.
  EXPECT_EQ(pc.nextTickBoundary(), platform::kTick * 13);
}

TEST(PcKeyboard, KeysTypedDuringASleepWaitInTheBuffer) {
  HeadlessBackend backend;
  Pc pc(backend);
  // The key is due at tick 3, within the sleep from 0 to 5.
  backend.atTick(3, {platform::keys::character('x')});
  EXPECT_FALSE(pc.keyWaiting());
  pc.sleepUntil(platform::kTick * 5);
  ASSERT_TRUE(pc.keyWaiting());
  EXPECT_EQ(pc.readKey().character, 'x');
}

}  // namespace
