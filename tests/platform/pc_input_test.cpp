// SPDX-License-Identifier: MIT
// How the emulated PC hands the outside world's input to the program: keys into the
// type-ahead buffer, mouse reports to the mouse driver, one change of the buttons per look.

#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace {

using platform::KeyPress;
using platform::MouseReport;
using platform::Pc;
using platform::headless::HeadlessBackend;

TEST(PcInput, EachLookIsHandedAtMostOneChangeOfTheMouseButtons) {
  HeadlessBackend backend;
  Pc pc(backend);
  // All of it arrives at once, as from one read of the terminal.
  backend.step({platform::keys::character('a'), MouseReport{3, 4, 1}, MouseReport{5, 4, 1},
                MouseReport{5, 4, 0}, MouseReport{6, 4, 0}, platform::keys::character('b'),
                MouseReport{6, 4, 2}});

  struct Look {
    int buttons;       // what the driver tells after the look
    int x;             // driver units
    std::size_t keys;  // keys in the buffer
  };
  const Look looks[] = {
      {1, 3 * 8, 1},  // the key, then the press
      {0, 5 * 8, 1},  // the drag with the button held, then the release
      {2, 6 * 8, 2},  // the move, the key, the right button's press
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(&look - looks);
    pc.waitForInput();
    EXPECT_EQ(pc.mouse().position().buttons, look.buttons);
    EXPECT_EQ(pc.mouse().position().x, look.x);
    EXPECT_EQ(pc.keyBuffer().size(), look.keys);
  }
  EXPECT_EQ(backend.stepsLeft(), 0u);
}

TEST(PcInput, InputHeldBackIsHandedBeforeTheOutsideWorldIsAskedAgain) {
  HeadlessBackend backend;
  Pc pc(backend);
  backend.step({MouseReport{1, 1, 1}, MouseReport{1, 1, 0}, platform::keys::character('z')});
  backend.type(platform::keys::kEnter);

  pc.waitForInput();
  ASSERT_EQ(pc.mouse().position().buttons, 1);
  EXPECT_FALSE(pc.keyWaiting()) << "this look is handed the release";
  EXPECT_EQ(pc.mouse().position().buttons, 0);
  EXPECT_TRUE(pc.keyWaiting()) << "and the next one the key after it";
  EXPECT_EQ(pc.readKey(), platform::keys::character('z'));
  EXPECT_EQ(backend.stepsLeft(), 1u) << "the next step is still the script's";
}

}  // namespace
