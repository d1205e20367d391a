// SPDX-License-Identifier: MIT
#pragma once
// Text the program echoes (an operand, a name, a variable's value) made safe to show on a
// terminal: no byte of it can move the cursor, clear the screen, set the window's title or
// ring the bell.

#include <string>
#include <string_view>

namespace cli {

// `text` with every control character escaped: Esc as \e, the other C0 controls, DEL, the C1
// controls and bytes that are not UTF-8 as \xHH, and the backslash itself as \\, so that what
// is shown says exactly which bytes there were. UTF-8 letters and signs stay as they are.
std::string printable(std::string_view text);

}  // namespace cli
