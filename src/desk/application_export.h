// SPDX-License-Identifier: MIT
#pragma once
// The 21 values of applications for a spreadsheet or a nodelist tool: CSV as RFC 4180 (a
// header row, fields quoted where they need it, CR LF line ends) or JSON, one object per
// line. The columns are "file" and the 21 names of kColumnNames; text is UTF-8.

#include <string>

#include "form/application_lines.h"

namespace desk {

enum class ExportFormat { Csv, Json };

// The header row; nothing for JSON.
std::string exportHeader(ExportFormat format);
// One application's row or object, with its line end, appended to `out`.
void appendExportRow(ExportFormat format, const std::string& file,
                     const form::ApplicationValues& values, std::string& out);

}  // namespace desk
