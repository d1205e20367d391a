// SPDX-License-Identifier: MIT
#include "desk/desk_commands.h"

#include <vector>

#include "desk/application_check.h"
#include "desk/application_columns.h"
#include "desk/application_files.h"
#include "desk/application_reader.h"
#include "desk/application_table.h"
#include "form/application_lines.h"

namespace desk {
namespace {

// Reads each file the operands name and hands the values of each application, as the form
// holds them, to `use`; a
// file that cannot be read or is not an application is reported on `errors`. The status.
template <class Use>
int forEachApplication(std::span<const std::string> operands, Output& errors, FileList& paths,
                       Use use) {
  bool allRead = true;
  paths = applicationPaths(operands, errors, allRead);
  ApplicationReader reader;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string path = paths.path(i);
    const ApplicationRead& read = reader.read(path);
    if (!read.failure.empty()) {
      errors.write("nodeapp: " + path + ": " + read.failure + "\n");
      allRead = false;
    } else if (!read.lines.values) {
      // The load's message in brackets, unless it says no more than that.
      const std::string& why = read.lines.error;
      errors.write("nodeapp: " + path + ": not an application file" +
                   (why == form::kNotAnApplicationFile ? "" : " (" + why + ")") + "\n");
      allRead = false;
    } else {
      use(i, heldValues(*read.lines.values));
    }
  }
  return allRead ? 0 : 1;
}

}  // namespace

int checkApplications(std::span<const std::string> operands, const Streams& to) {
  bool allSound = true;
  const FileList paths = applicationPaths(operands, to.errors, allSound);
  ApplicationReader reader;
  std::string lines;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string path = paths.path(i);
    const std::vector<Fault> faults = checkApplication(reader.read(path), reader.labels());
    if (faults.empty()) continue;
    allSound = false;
    lines.clear();
    for (const Fault& fault : faults) {
      lines += path;
      if (fault.line > 0) {
        lines += ':';
        lines += std::to_string(fault.line);
      }
      lines += ": ";
      lines += fault.message;
      lines += '\n';
    }
    to.out.write(lines);
  }
  return allSound ? 0 : 1;
}

int listApplications(std::span<const std::string> operands, int width, const Streams& to) {
  FileList paths;
  std::optional<ApplicationTable> table;
  return forEachApplication(operands, to.errors, paths,
                            [&](std::size_t index, const form::ApplicationValues& values) {
                              if (!table) {
                                table.emplace(paths, width);
                                to.out.write(table->header());
                              }
                              to.out.write(table->row(index, values));
                            });
}

int exportApplications(ExportFormat format, std::span<const std::string> operands,
                       const Streams& to) {
  to.out.write(exportHeader(format));
  FileList paths;
  std::string row;
  return forEachApplication(operands, to.errors, paths,
                            [&](std::size_t index, const form::ApplicationValues& values) {
                              row.clear();
                              appendExportRow(format, paths.path(index), values, row);
                              to.out.write(row);
                            });
}

}  // namespace desk
