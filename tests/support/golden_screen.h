// SPDX-License-Identifier: MIT
#pragma once
// Golden screens: a screen written out literally in a file of the source tree, and the
// comparison of a screen with it. The file holds the 25 rows of 80 glyphs (UTF-8), an empty
// line, then the 25 rows of 80 attributes, two hex digits a cell: what the screen shows,
// readable and reviewable in a diff, not rebuilt by code like the program's own.
//
// With NODEAPP_UPDATE_GOLDEN=1 in the environment, a comparison writes the screen it was
// given to its file instead (and passes): run the tests that way after a change to what a
// screen shows, then read the difference in the files before committing it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/screen_page.h"

namespace testing_support {

// The file's text for a screen; nullopt when a cell holds a character whose glyph is that of
// another (0 and FFh look like a blank), which a golden screen could not give back.
std::optional<std::string> goldenText(const platform::ScreenPage& screen);

// The screen a golden file holds (cursor hidden, video mode 3); nullopt when the file cannot
// be read or is not a golden screen.
std::optional<platform::ScreenPage> readGoldenScreen(const std::filesystem::path& file);

// Success when every cell of `actual` is that of the golden screen in `file`; with
// NODEAPP_UPDATE_GOLDEN set, writes `actual` to the file.
::testing::AssertionResult MatchesGolden(const platform::ScreenPage& actual,
                                         const std::filesystem::path& file);

}  // namespace testing_support

#define EXPECT_GOLDEN_SCREEN(actual, file) \
  EXPECT_TRUE(::testing_support::MatchesGolden((actual), (file)))
