// SPDX-License-Identifier: MIT
#pragma once
// The masked field editor: the form's only way of taking input.

#include "form/field_table.h"
#include "platform/console.h"
#include "toolkit/toolkit.h"

namespace form {

// The form's colour settings (colour numbers of the form-side screen output).
struct ColourSettings {
  int labelColour = 7;      // foreground of the field labels
  int fieldBackground = 1;  // background of every input area
  int editForeground = 15;  // foreground of what is written while editing
};

// How the editing ended: the finishing key the operator pressed.
enum class EditEnd {
  kSave,   // Ctrl F10: save and quit
  kLoad,   // Ctrl F5: load an application file
  kClear,  // Ctrl F8: clear every field
};

class FieldEditor {
 public:
  FieldEditor(platform::Console& console, toolkit::Toolkit& toolkit, const ColourSettings& colours)
      : console_(console), toolkit_(toolkit), colours_(colours) {}

  // Edits rows 1 to fieldCount of the table until Ctrl F10, Ctrl F5 or Ctrl F8, and tells
  // which it was. On return every value is right-trimmed and the cursor is hidden.
  EditEnd EditFields(FieldTable& table, int fieldCount);

 private:
  platform::Console& console_;
  toolkit::Toolkit& toolkit_;
  const ColourSettings& colours_;
};

}  // namespace form
