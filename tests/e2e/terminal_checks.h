// SPDX-License-Identifier: MIT
#pragma once
// Checks shared by the end-to-end tests.

#include "e2e/pty_session.h"

namespace e2e {

// What a terminal must be given back: the modes the program turned on turned off again after
// the last time they were turned on, and the line settings of a fresh terminal.
void expectTerminalRestored(const PtySession& session);

// Whether the program is held in the kernel, neither sleeping nor polling for input: in its
// write to a terminal that does not read.
bool heldInWrite(const PtySession& session);
// Resizes the terminal back and forth without reading it, until the whole-screen repaints
// have filled its queue and the program is held in its write; whether it is.
bool holdInWrite(PtySession& session);

}  // namespace e2e
