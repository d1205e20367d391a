// SPDX-License-Identifier: MIT
#pragma once
// The coordinator's desk: applications checked, listed and exported from the command line,
// each file read as the form's load reads it, one at a time. No terminal is needed.
// Each returns the exit status: 0 when every file was read (and, for the check, sound), 1
// otherwise.

#include <span>
#include <string>

#include "desk/application_export.h"
#include "desk/output.h"

namespace desk {

// One line per fault on `to.out`, "FILE:LINE: message" (or "FILE: message" for the whole file).
int checkApplications(std::span<const std::string> operands, const Streams& to);

// The table of the applications, fitted to `width` columns (0: no limit). A file that is not
// an application is reported on `to.errors` and left out.
int listApplications(std::span<const std::string> operands, int width, const Streams& to);

// The values of the applications as CSV or JSON. A file that is not an application is
// reported on `to.errors` and left out; the rest are still exported.
int exportApplications(ExportFormat format, std::span<const std::string> operands,
                       const Streams& to);

}  // namespace desk
