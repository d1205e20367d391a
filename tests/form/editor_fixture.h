// SPDX-License-Identifier: MIT
#pragma once
// The field editor on its own: a headless PC with the form's field table, scripted keys, and
// where the cursor waited for the finishing key.

#include <initializer_list>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "form/fallback_keys.h"
#include "form/field_editor.h"
#include "form/field_table.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "toolkit/toolkit.h"

namespace editor_testing {

using platform::KeyPress;
using Keys = std::vector<KeyPress>;

// The keys of several lists, one after the other.
inline Keys join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline Keys repeat(KeyPress key, int times) {
  return Keys(static_cast<std::size_t>(times), key);
}
inline Keys typed(std::string_view text) {
  return platform::keys::typed(text);
}
// Down from field 1 to field `field`.
inline Keys toField(int field) {
  return repeat(platform::keys::kDown, field - 1);
}

class EditorBench {
 public:
  EditorBench() : table(form::kFieldCount) { form::resetFields(table); }

  std::string& value(int field) { return table[static_cast<std::size_t>(field - 1)].value; }

  // Types `keys` as one step and `finish` as the next, then runs the editor to its return.
  void edit(const Keys& keys, KeyPress finish = platform::keys::kCtrlF10) {
    backend.type(keys);
    backend.type(finish);
    run();
  }

  // Runs the editor on what has been typed, to its return.
  void run() {
    const form::EditEnd end = editor.EditFields(table, form::kFieldCount);
    loadRequested = end == form::EditEnd::kLoad;
    clearRequested = end == form::EditEnd::kClear;
  }

  // The screen while the editor waited for the finishing key.
  const platform::ScreenPage& lastWait() const { return backend.idleScreens().back(); }

  // Where the cursor waited for the finishing key: field number and position in the field
  // (0 when it stood in no field).
  int cursorField() const {
    const platform::Cursor& c = lastWait().cursor;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const form::Field& f = table[i];
      if (c.row + 1 == f.row && c.column + 1 >= f.column && c.column + 1 < f.column + f.length)
        return static_cast<int>(i) + 1;
    }
    return 0;
  }
  int cursorPosition() const {
    const int field = cursorField();
    if (field == 0) return 0;
    return lastWait().cursor.column + 2 - table[static_cast<std::size_t>(field - 1)].column;
  }
  // The block cursor shows insert mode; the underline overtype.
  bool insertShape() const { return lastWait().cursor.startLine == 0; }

  // With the program's chords, as main gives them to the terminal backend.
  platform::headless::HeadlessBackend backend{
      platform::headless::HeadlessOptions{.chords = form::fallbackChords()}};
  platform::Pc pc{backend};
  platform::Console console{pc};
  toolkit::Toolkit toolkit{pc, console};
  form::ColourSettings colours;
  form::FieldEditor editor{console, toolkit, colours};
  form::FieldTable table;
  bool loadRequested = false;
  bool clearRequested = false;
};

}  // namespace editor_testing
