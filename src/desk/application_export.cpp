// SPDX-License-Identifier: MIT
#include "desk/application_export.h"

#include <cstdio>
#include <string_view>

#include "desk/application_columns.h"
#include "desk/utf8_text.h"

namespace desk {
namespace {

constexpr std::string_view kFileColumn = "file";

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote, CR or LF.
void appendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string exportHeader(ExportFormat format) {
  if (format == ExportFormat::Json) return {};
  std::string header(kFileColumn);
  for (const std::string_view name : kColumnNames) {
    header += ',';
    header += name;
  }
  return header + "\r\n";
}

void appendExportRow(ExportFormat format, const std::string& file,
                     const form::ApplicationValues& values, std::string& out) {
  // File names are the host's bytes, taken as they are; values are code page 437.
  std::string utf8;
  if (format == ExportFormat::Csv) {
    appendCsvField(out, file);
    for (const std::string& value : values) {
      utf8.clear();
      appendUtf8(utf8, value);
      out += ',';
      appendCsvField(out, utf8);
    }
    out += "\r\n";
    return;
  }
  out += '{';
  appendJsonString(out, kFileColumn);
  out += ':';
  appendJsonString(out, file);
  for (std::size_t i = 0; i < values.size(); ++i) {
    utf8.clear();
    appendUtf8(utf8, values[i]);
    out += ',';
    appendJsonString(out, kColumnNames[i]);
    out += ':';
    appendJsonString(out, utf8);
  }
  out += "}\n";
}

}  // namespace desk
