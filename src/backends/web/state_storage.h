// SPDX-License-Identifier: MIT
#pragma once
// The draft of unsaved values on the web page: its file, which the program keeps in memory,
// kept in the browser's storage too (apart from drive C:), so that a draft left by a closed
// tab is there on the next visit; each tab open at once keeps a draft of its own. And the
// page's question before it is left while the form holds values that are not saved.

#include <string>

namespace platform::web {

// Keeps the file at `path` in the browser's storage: puts back what an earlier visit left
// there (when no open tab holds it), and waits until it is in place.
void keepStateFile(const std::string& path);

// Stores the file again as it stands now (or its absence), after each change.
void storeStateFile();

// Tells the page whether the form holds values that are not saved: while it does, leaving the
// page asks first.
void tellUnsaved(bool unsaved);

}  // namespace platform::web
