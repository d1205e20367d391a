// SPDX-License-Identifier: MIT
// The Windows console backend is compiled only for Windows; its declaration is compiled here
// too, so that a change of the backend seam that it does not follow fails every build.

#include <type_traits>

#include "backends/windows/console_backend.h"

static_assert(!std::is_abstract_v<platform::windows::ConsoleBackend>,
              "the Windows console backend implements every operation of the seam");
