// SPDX-License-Identifier: MIT
#pragma once
// The form's Y/N questions ("SAVE (Y/N): ", "QUIT (Y/N): "), asked inside their boxes.

#include <string_view>

#include "platform/console.h"

namespace form {

// Writes `word` + " (" in bright white, "Y/N" blinking, "): " at the row and column, waits
// for Y or N in either case (every other key is ignored), writes "Yes" or "No" after the
// question, and tells whether the answer was yes.
bool askYesNo(platform::Console& console, int row, int column, std::string_view word);

}  // namespace form
