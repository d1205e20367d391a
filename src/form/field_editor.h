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

class FieldEditor {
 public:
  FieldEditor(platform::Console& console, toolkit::Toolkit& toolkit, const ColourSettings& colours)
      : console_(console), toolkit_(toolkit), colours_(colours) {}

  // Edits rows 1 to fieldCount of the table until Ctrl F5 (loadRequested), Ctrl F8
  // (clearRequested) or Ctrl F10 (neither). The caller sets both flags to false first. On
  // return every value is right-trimmed and the cursor is hidden.
  void EditFields(FieldTable& table, int fieldCount, bool& loadRequested, bool& clearRequested);

 private:
  platform::Console& console_;
  toolkit::Toolkit& toolkit_;
  const ColourSettings& colours_;
};

}  // namespace form
