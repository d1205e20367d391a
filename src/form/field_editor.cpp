// Placeholder until the field editor lands.
#include "form/field_editor.h"
namespace form {
void FieldEditor::EditFields(FieldTable&, int, bool&, bool&) { (void)console_; (void)toolkit_; (void)colours_; }
}  // namespace form
