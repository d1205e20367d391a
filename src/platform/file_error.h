// SPDX-License-Identifier: MIT
#pragma once
// A failed file operation, named by the runtime message the operator is shown
// ("Bad file name", "Disk full", "Input past end of file", ...).

#include <stdexcept>
#include <string>

namespace platform {

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The runtime message for a failed system call's error number (errno).
FileError fileErrorFor(int error);

}  // namespace platform
