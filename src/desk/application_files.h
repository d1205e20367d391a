// SPDX-License-Identifier: MIT
#pragma once
// The files the desk's commands read: each FILE operand as it is, and the .APP files of each
// DIRECTORY operand, by file name.

#include <span>
#include <string>
#include <vector>

#include "desk/output.h"

namespace desk {

// The ordinary files of `directory` whose names end in ".APP" in any case (hidden files left
// out, as the pick list leaves them out), sorted by name in byte order. Links are followed.
// False, and `why` set, when the directory cannot be read.
bool applicationFilesIn(const std::string& directory, std::vector<std::string>& names,
                        std::string& why);

// The path under which a file of an operand is named in the output: the operand, a "/" and
// the name (the name alone for the current directory when no operand was given).
std::string pathIn(const std::string& directory, const std::string& name);

// The paths of the files the operands name, in order: a directory's .APP files, by name; a
// file itself. With no operands, the current directory's .APP files. An operand that cannot
// be read is reported on `errors` ("nodeapp: PATH: why") and `allRead` made false.
std::vector<std::string> applicationPaths(std::span<const std::string> operands, Output& errors,
                                          bool& allRead);

}  // namespace desk
