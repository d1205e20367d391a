// SPDX-License-Identifier: MIT
#pragma once
// What the program says on standard error, before or after the form: one line each, through
// cli::printable, since what it echoes (an operand, a name, TERM) may hold control characters.

#include <string>

namespace app {

void tell(const std::string& message);
// Tells "what: why" and returns the exit status of a failure (1).
int reportFailure(const char* what, const char* why);

}  // namespace app
