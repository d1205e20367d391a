// SPDX-License-Identifier: MIT
#include "cli/directory_access.h"

#include <fcntl.h>
#include <unistd.h>

namespace cli {

bool mayAccess(const std::filesystem::path& directory, Access access) {
  const int mode = access == Access::kSearch ? X_OK : access == Access::kList ? R_OK : W_OK;
  return ::faccessat(AT_FDCWD, directory.empty() ? "." : directory.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace cli
