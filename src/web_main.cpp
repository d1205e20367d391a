// SPDX-License-Identifier: MIT
// Builds the web page's backend and the program on it, with drive C: in the browser's lasting
// storage, runs the program and tells the page how it ended.

#include <exception>

#include "form/program.h"
#include "platform/backend.h"
#include "platform/web/web_backend.h"

namespace {

// The directory the program starts in: C:\NODEAPP, kept in the browser across visits.
constexpr const char* kDriveDirectory = "/nodeapp";

}  // namespace

int main() {
  platform::web::mountDrive(kDriveDirectory);
  platform::web::WebBackend backend;
  try {
    form::Program program(backend, kDriveDirectory);
    const int code = program.run();
    backend.ended(code, "");
    return code;
  } catch (const platform::Shutdown& shutdown) {
    backend.ended(shutdown.exitCode, shutdown.what());
    return shutdown.exitCode;
  } catch (const std::exception& error) {
    backend.ended(1, error.what());
    return 1;
  }
}
