// SPDX-License-Identifier: MIT
#include "main/messages.h"

#include <cstdio>

#include "cli/printable_text.h"

namespace app {

void tell(const std::string& message) {
  std::fprintf(stderr, "nodeapp: %s\n", cli::printable(message).c_str());
}

int reportFailure(const char* what, const char* why) {
  tell(std::string(what) + ": " + why);
  return 1;
}

}  // namespace app
