// SPDX-License-Identifier: MIT
#include "backends/web/state_storage.h"

#include <emscripten.h>

// The page's side (page/nodeapp-draft.js defines `nodeappDraft`).
// clang-format off
EM_JS(void, page_keep_state_file, (const char* path), {
  Asyncify.handleSleep(function(wakeUp) {
    nodeappDraft.keep(UTF8ToString(path), FS, wakeUp);
  });
});
EM_JS(void, page_store_state_file, (), {
  nodeappDraft.store();
});
EM_JS(void, page_unsaved, (int unsaved), {
  nodeappDraft.unsaved(unsaved != 0);
});
// clang-format on

namespace platform::web {

void keepStateFile(const std::string& path) {
  page_keep_state_file(path.c_str());
}

void storeStateFile() {
  page_store_state_file();
}

void tellUnsaved(bool unsaved) {
  page_unsaved(unsaved ? 1 : 0);
}

}  // namespace platform::web
