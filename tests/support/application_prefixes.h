// SPDX-License-Identifier: MIT
#pragma once

// The 22 line prefixes of an application file, written out here rather than taken from the
// program, so that a test of the file's bytes does not share a mistake with the code it tests.
// Line 7 is the empty line after the address; line 6 carries the address's second part under
// nine blanks.

namespace testing_support {

inline constexpr int kApplicationPrefixCount = 22;

inline constexpr const char* kApplicationPrefixes[kApplicationPrefixCount] = {
    "NAME: ",
    "AGE: ",
    "BIRTH DATA: ",
    "VOICE PHONE: ",
    "ADDRESS: ",
    "         ",
    "",
    "BBS NAME: ",
    "BBS PHONE: ",
    "BBS SOFTWARE: ",
    "BBS MAP NAME: ",
    "MAILER: ",
    "CRASH MAIL SUPPORT: ",
    "MODEM BRAND: ",
    "MAX BAUD: ",
    "MNP SUPPORT: ",
    "HOURS: ",
    "SYSTEM RUNNING: ",
    "USERS: ",
    "APPLY FOR HUB: ",
    "HUB TOVARO ADDRESS: ",
    "OTHER ADDRESS: "};

}  // namespace testing_support
