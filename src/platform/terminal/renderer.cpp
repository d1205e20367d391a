// Placeholder until the full renderer lands.
#include "platform/terminal/renderer.h"

namespace platform::terminal {

Renderer::Renderer(RenderOptions options) : options_(options) {}
void Renderer::setOptions(const RenderOptions& options) {
  options_ = options;
  last_.reset();
}
std::string Renderer::render(const VideoMemory& screen) {
  last_ = screen;
  return {};
}
void Renderer::invalidate() { last_.reset(); }

std::optional<RenderOptions> placeScreen(RenderOptions options, int rows, int columns) {
  if (rows < VideoMemory::kRows || columns < VideoMemory::kColumns) return std::nullopt;
  options.originRow = (rows - VideoMemory::kRows) / 2;
  options.originColumn = (columns - VideoMemory::kColumns) / 2;
  return options;
}

std::string renderTooSmall(int, int, bool) { return {}; }

}  // namespace platform::terminal
