// SPDX-License-Identifier: MIT
// Any keys into the field editor. It must not crash, must keep every value within its field,
// and must write nothing outside the input areas once the help box is closed.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "form/field_editor.h"
#include "form/field_table.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "toolkit/toolkit.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "field editor: %s\n", what);
  std::abort();
}

bool insideAField(const form::FieldTable& table, int row, int column) {
  for (const form::Field& f : table)
    if (row + 1 == f.row && column + 1 >= f.column && column + 1 < f.column + f.length) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  platform::headless::HeadlessBackend backend({.recordFrames = false});
  platform::Pc pc(backend);
  platform::Console console(pc);
  toolkit::Toolkit toolkit(pc, console);
  form::ColourSettings colours;
  form::FieldEditor editor(console, toolkit, colours);
  form::FieldTable table(form::kFieldCount);
  form::resetFields(table);
  for (form::Field& field : table)
    if (input.ConsumeBool()) field.value = input.ConsumeRandomLengthString(60);

  std::vector<platform::KeyPress> keys;
  while (input.remaining_bytes() >= 2) {
    const auto character = input.ConsumeIntegral<std::uint8_t>();
    const auto scan = input.ConsumeIntegral<std::uint8_t>();
    // Keep the help box closable so the run goes on past it.
    keys.push_back(platform::KeyPress{character, scan});
    if (character == 0 && scan == platform::keys::kScanF1)
      keys.push_back(platform::keys::character('c'));
  }
  backend.type(keys);
  backend.type(platform::keys::kCtrlF10);

  const platform::ScreenPage start = pc.video();
  bool load = false, clear = false;
  try {
    editor.EditFields(table, form::kFieldCount, load, clear);
  } catch (const platform::headless::ScriptExhausted&) {
    return 0;  // a finishing key came early and the rest went unread, or the help box waits
  }

  require(!(load && clear), "both flags set");
  require(!pc.video().cursor.visible(), "cursor left visible");
  for (const form::Field& field : table)
    require(field.value.size() <= static_cast<std::size_t>(field.length),
            "value longer than its field");
  const platform::VideoMemory& end = pc.video();
  for (int r = 0; r < platform::ScreenPage::kRows; ++r)
    for (int c = 0; c < platform::ScreenPage::kColumns; ++c)
      if (!insideAField(table, r, c))
        require(end.character(r, c) == start.character(r, c) &&
                    end.attribute(r, c) == start.attribute(r, c),
                "wrote outside the input areas");
  return 0;
}
