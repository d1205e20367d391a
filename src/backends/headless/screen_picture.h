// SPDX-License-Identifier: MIT
#pragma once
// A picture of the emulated screen as the PC shows it: an SVG image of the 80x25 cells, each
// in its code page 437 glyph and its PC colours (the VGA text palette), with the cursor.
// Box-drawing and block characters are drawn as lines and rectangles, so the frames join up
// whatever font the viewer has; the other glyphs are text set cell by cell.

#include <string>
#include <string_view>

#include "platform/screen_page.h"

namespace platform {

// One cell of the picture, in pixels.
inline constexpr int kPictureCellWidth = 10;
inline constexpr int kPictureCellHeight = 20;

// The whole SVG document; `title` names the picture for readers that cannot see it.
std::string screenPicture(const ScreenPage& screen, std::string_view title);

}  // namespace platform
