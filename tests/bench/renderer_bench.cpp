// How long the terminal renderer takes for a whole screen and for the smallest change.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/terminal/renderer.h"
#include "platform/video_memory.h"

namespace {

using platform::VideoMemory;
using platform::terminal::Renderer;

// A busy screen: box drawing, text and a new attribute every few cells.
VideoMemory busyScreen() {
  VideoMemory screen;
  for (int row = 0; row < VideoMemory::kRows; ++row)
    for (int column = 0; column < VideoMemory::kColumns; ++column)
      screen.setCell(row, column, static_cast<std::uint8_t>(0x20 + (row * 7 + column) % 0xE0),
                     static_cast<std::uint8_t>(0x10 + (column / 5 + row) % 0x70));
  return screen;
}

void FullRepaint(benchmark::State& state) {
  const VideoMemory screen = busyScreen();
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
  VideoMemory screen = busyScreen();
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
  const VideoMemory screen = busyScreen();
  Renderer renderer;
  renderer.render(screen);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.render(screen));
}
BENCHMARK(UnchangedFrame);

}  // namespace

BENCHMARK_MAIN();
