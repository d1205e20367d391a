// SPDX-License-Identifier: MIT
#pragma once
// Readable dumps of the emulated screen, for failure messages and golden screens.

#include <string>

#include "platform/screen_page.h"

namespace platform {

// The characters of a row (0-based), as the raw code page 437 bytes.
std::string rowBytes(const ScreenPage& screen, int row);

// 25 lines of 80 glyphs (UTF-8), each ending in a line feed.
std::string screenText(const ScreenPage& screen);

// 25 lines of 80 attribute bytes, two hex digits per cell.
std::string attributeText(const ScreenPage& screen);

// Both, with row numbers and the cursor, for a failure message.
std::string describeScreen(const ScreenPage& screen);

}  // namespace platform
