// SPDX-License-Identifier: MIT
// The headless backend's record of what was shown: one frame per change of the screen, kept
// from the moment the change was first presented.

#include "backends/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/screen_compare.h"

namespace {

using namespace std::chrono_literals;
using platform::ScreenPage;
using platform::headless::HeadlessBackend;

TEST(HeadlessFrames, APresentThatChangesNothingAddsNoFrame) {
  HeadlessBackend backend;
  ScreenPage screen;
  screen.setCell(3, 4, 'A', 0x1E);
  backend.present(screen);
  backend.advance(10ms);
  backend.present(screen);  // the same screen again: still the first frame
  backend.advance(10ms);
  ScreenPage moved = screen;
  moved.cursor.column = 5;  // only the cursor moves: a change
  backend.present(moved);
  backend.advance(10ms);
  ScreenPage recoloured = moved;
  recoloured.setCell(3, 4, 'A', 0x1F);  // only an attribute: a change
  backend.present(recoloured);

  EXPECT_EQ(backend.presents(), 4u);
  const auto& frames = backend.frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].at, platform::Time{0});
  EXPECT_EQ(frames[1].at, platform::Time{20ms});
  EXPECT_EQ(frames[2].at, platform::Time{30ms});
  EXPECT_SCREEN_EQ(frames[0].screen, screen);
  EXPECT_EQ(frames[1].screen, moved);
  EXPECT_EQ(frames[2].screen, recoloured);
  EXPECT_EQ(backend.screen(), recoloured);
}

TEST(HeadlessFrames, AfterClearingTheFirstPresentIsRecordedEvenIfUnchanged) {
  HeadlessBackend backend;
  const ScreenPage screen;
  backend.present(screen);
  backend.clearFrames();
  backend.advance(5ms);
  backend.present(screen);
  ASSERT_EQ(backend.frames().size(), 1u);
  EXPECT_EQ(backend.frames()[0].at, platform::Time{5ms});
}

}  // namespace
