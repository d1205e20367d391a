// SPDX-License-Identifier: MIT
#pragma once
// Whether the program may use a directory as the one it saves in.

#include <filesystem>

namespace cli {

enum class Access { kSearch, kList, kWrite };

// Whether the program's effective user may search, list or write `directory` (the current
// directory when empty); errno says why not.
bool mayAccess(const std::filesystem::path& directory, Access access);

}  // namespace cli
