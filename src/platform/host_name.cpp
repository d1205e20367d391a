// SPDX-License-Identifier: MIT
#include "platform/host_name.h"

namespace platform {

std::filesystem::path hostPathOf(std::string_view name) {
  return std::filesystem::path(name);
}

std::string hostNameOf(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace platform
