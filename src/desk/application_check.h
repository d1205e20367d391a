// SPDX-License-Identifier: MIT
#pragma once
// Whether a file is a sound application, as the form writes one and would hold it: 22 lines,
// each ended by CR LF, each with its prefix (line 7 empty), each value within its field's
// length, of its field's kind (digits where the field takes digits) and with the mask's
// separators where they stand, and nothing after the 22nd line.

#include <string>
#include <vector>

#include "desk/application_reader.h"

namespace desk {

struct Fault {
  int line = 0;  // from 1; 0 for the file as a whole
  std::string message;
};

// The faults of a file read, in line order; none for a sound application.
std::vector<Fault> checkApplication(const ApplicationRead& read,
                                    const form::FileLabelTable& labels);

}  // namespace desk
