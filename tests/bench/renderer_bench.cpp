// SPDX-License-Identifier: MIT
// How long the terminal renderer takes, and how many bytes it sends, for a whole screen, for
// an unchanged one, for the smallest change and for the cursor's move to another field.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "backends/terminal_wire/renderer.h"
#include "platform/screen_page.h"

namespace {

using platform::ScreenPage;
using platform::terminal::Renderer;

// A busy screen: box drawing, text and a new attribute every few cells.
ScreenPage busyScreen() {
  ScreenPage screen;
  for (int row = 0; row < ScreenPage::kRows; ++row)
    for (int column = 0; column < ScreenPage::kColumns; ++column)
      screen.setCell(row, column, static_cast<std::uint8_t>(0x20 + (row * 7 + column) % 0xE0),
                     static_cast<std::uint8_t>(0x10 + (column / 5 + row) % 0x70));
  return screen;
}

void FullRepaint(benchmark::State& state) {
  const ScreenPage screen = busyScreen();
  Renderer renderer;
  std::size_t bytes = 0;
  for (auto _ : state) {
    renderer.invalidate();
    const std::string out = renderer.render(screen);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullRepaint);

void OneCellChange(benchmark::State& state) {
  ScreenPage screen = busyScreen();
  Renderer renderer;
  renderer.render(screen);
  std::uint8_t character = 'A';
  std::size_t bytes = 0;
  for (auto _ : state) {
    character = character == 'A' ? 'B' : 'A';
    screen.setCell(12, 40, character, 0x1E);
    const std::string out = renderer.render(screen);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(OneCellChange);

void UnchangedFrame(benchmark::State& state) {
  const ScreenPage screen = busyScreen();
  Renderer renderer;
  renderer.render(screen);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.render(screen));
}
BENCHMARK(UnchangedFrame);

// The field editor's Down: the cursor leaves the end of one input area for the start of the
// next one on the row below; no cell changes.
void FieldMove(benchmark::State& state) {
  ScreenPage screen = busyScreen();
  Renderer renderer;
  screen.cursor.row = 8;
  screen.cursor.column = 61;
  renderer.render(screen);
  bool down = false;
  std::size_t bytes = 0;
  for (auto _ : state) {
    down = !down;
    screen.cursor.row = down ? 9 : 8;
    screen.cursor.column = down ? 26 : 61;
    const std::string out = renderer.render(screen);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FieldMove);

}  // namespace

BENCHMARK_MAIN();
