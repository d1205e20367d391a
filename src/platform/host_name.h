// SPDX-License-Identifier: MIT
#pragma once
// The names of the host's files as the program holds them: on POSIX systems the name's bytes
// as they are (UTF-8 as a rule), on Windows the UTF-16 name as UTF-8. A path built from a
// plain string would take it in the system's code page on Windows.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The host path of a name. On Windows a name that is not UTF-8 is taken as the PC's code
// page 437, so that a name typed on the PC, with its letters above 7Fh, is a name there too.
std::filesystem::path hostPathOf(std::string_view name);

std::string hostNameOf(const std::filesystem::path& path);

}  // namespace platform
