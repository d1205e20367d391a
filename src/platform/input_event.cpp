// SPDX-License-Identifier: MIT
#include "platform/input_event.h"

namespace platform {

std::string KeyPress::text() const {
  if (character != 0) return std::string(1, static_cast<char>(character));
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace platform
