// SPDX-License-Identifier: MIT
#pragma once
// The name the application file is saved under: derived from the applicant's name and voice
// phone, checked before anything is written, and the name its replaced file is kept under.

#include <string>
#include <string_view>

namespace form {

// Up to four characters of the name (the value up to its first blank), the last four of the
// phone ("9999" for an untouched phone field, whose trimmed end is "   -"), then ".APP".
// Letters keep the case in which they were typed.
std::string MakeFileName(std::string_view name, std::string_view phone);

// Whether a file may be created under `name`: a legal 8.3 name with a base name, one dot, no
// wildcard and no path, so that it can only name a file in the current directory.
bool isSafeFileName(std::string_view name);

// Another name of the same form for an application whose name is taken (`number` from 1):
// the number goes between the name's letters and the phone's four characters, the letters cut
// so that the base name keeps to eight ("Anne0142.APP", 1: "Ann10142.APP", 12: "An120142.APP").
std::string numberedFileName(std::string_view name, int number);

// The name a replaced file is kept under: the same base name with the extension ".BAK".
std::string backupFileName(std::string_view name);

}  // namespace form
