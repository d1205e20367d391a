// SPDX-License-Identifier: MIT
// Any keys into the field editor. It must not crash, must keep every value within its field,
// and must write nothing outside the input areas once the help box is closed.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "form/field_editor.h"
#include "form/field_table.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "toolkit/toolkit.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "field editor: %s\n", what);
  std::abort();
}

// The stretches of the page's bytes (character and attribute per cell) that lie outside every
// input area, as [begin, end) offsets. The fields never move, so they are worked out once, and
// each input's check is a few comparisons of whole stretches rather than one per cell.
using Stretches = std::vector<std::pair<std::size_t, std::size_t>>;

Stretches outsideTheFields(const form::FieldTable& table) {
  constexpr int kCells = platform::ScreenPage::kRows * platform::ScreenPage::kColumns;
  std::array<bool, kCells> outside{};
  outside.fill(true);
  for (const form::Field& f : table)
    for (int column = f.column; column < f.column + f.length; ++column)
      outside[static_cast<std::size_t>((f.row - 1) * platform::ScreenPage::kColumns + column - 1)] =
          false;
  Stretches stretches;
  for (std::size_t cell = 0; cell < outside.size(); ++cell) {
    if (!outside[cell]) continue;
    if (!stretches.empty() && stretches.back().second == 2 * cell)
      stretches.back().second += 2;
    else
      stretches.emplace_back(2 * cell, 2 * cell + 2);
  }
  return stretches;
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
  static const Stretches outside = outsideTheFields(table);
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
  try {
    editor.EditFields(table, form::kFieldCount);
  } catch (const platform::headless::ScriptExhausted&) {
    return 0;  // a finishing key came early and the rest went unread, or the help box waits
  }

  require(!pc.video().cursor.visible(), "cursor left visible");
  for (const form::Field& field : table)
    require(field.value.size() <= static_cast<std::size_t>(field.length),
            "value longer than its field");
  const std::uint8_t* before = start.bytes();
  const std::uint8_t* after = pc.video().page();
  for (const auto& [begin, end] : outside)
    require(std::memcmp(before + begin, after + begin, end - begin) == 0,
            "wrote outside the input areas");
  return 0;
}
