// SPDX-License-Identifier: MIT
#pragma once
// Writing bytes to a file descriptor whole, and copying the rest of one file to another, with
// the error number of a failure. A write past the file-size limit fails with EFBIG instead of
// ending the program.

#include <string_view>

namespace platform {

// Writes all of `bytes`; the error number of a failure, or 0.
int writeAll(int fd, std::string_view bytes);

// Copies what remains to be read of `from` to `to`; the error number of a failure, or 0.
int copyRest(int from, int to);

}  // namespace platform
