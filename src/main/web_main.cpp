// SPDX-License-Identifier: MIT
// Builds the web page's backend and the program on it, with drive C: in the browser's lasting
// storage and the draft of unsaved values in it too, runs the program and tells the page how
// it ended.

#include <exception>

#include "backends/web/state_storage.h"
#include "backends/web/web_backend.h"
#include "form/draft_place.h"
#include "form/program.h"
#include "platform/backend.h"

namespace {

// The directory the program starts in: C:\NODEAPP, kept in the browser across visits.
constexpr const char* kDriveDirectory = "/nodeapp";
// Where the draft of unsaved values is written, apart from drive C:; the page keeps it in the
// browser's storage.
constexpr const char* kStateDirectory = "/state/nodeapp";

}  // namespace

int main() {
  platform::web::mountDrive(kDriveDirectory);
  platform::web::WebBackend backend;
  try {
    form::Program program(backend, kDriveDirectory,
                          form::DraftPlace{kStateDirectory, form::DraftKey{kDriveDirectory, {}}});
    if (const auto& draft = program.draft().path()) platform::web::keepStateFile(draft->string());
    program.draft().watch({.stored = [] { platform::web::storeStateFile(); },
                           .unsaved = [](bool on) { platform::web::tellUnsaved(on); }});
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
