// SPDX-License-Identifier: MIT
#pragma once
// Checks shared by the end-to-end tests.

#include "e2e/pty_session.h"

namespace e2e {

// What a terminal must be given back: the modes the program turned on turned off again after
// the last time they were turned on, and the line settings of a fresh terminal.
void expectTerminalRestored(const PtySession& session);

}  // namespace e2e
