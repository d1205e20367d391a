#pragma once
// Turns the emulated screen into the bytes that show it on an ANSI terminal.
// A pure function of the last frame sent and the new one: no I/O.

#include <optional>
#include <string>

#include "platform/video_memory.h"

namespace platform::terminal {

enum class ColourDepth {
  kMonochrome,  // no colour: bold, reverse, underline and blink only
  kColour8,     // SGR 30-37/40-47; bright foreground shown as bold
  kColour16,    // SGR 30-37, 90-97 and 40-47
  kTrueColour,  // the classic VGA palette through 24-bit colour
};

struct RenderOptions {
  ColourDepth depth = ColourDepth::kColour16;
  bool utf8 = true;           // glyphs as UTF-8, else an ASCII stand-in
  bool cursorShapes = true;   // DECSCUSR underline/block
  int originRow = 0;          // where the 80x25 screen's top-left cell lies in the terminal
  int originColumn = 0;       // (0-based), for centring in a larger terminal
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});

  void setOptions(const RenderOptions& options);  // also forgets the last frame
  const RenderOptions& options() const { return options_; }

  // The bytes that bring the terminal from the last frame sent to `screen` (everything on the
  // first call and after invalidate()), cursor position, shape and visibility included.
  std::string render(const VideoMemory& screen);

  // The next render repaints every cell (after a resize, SIGCONT or anything that may have
  // disturbed the terminal).
  void invalidate();

 private:
  RenderOptions options_;
  std::optional<VideoMemory> last_;
};

// Where the 80x25 screen goes in a terminal of the given size: centred when larger.
// nullopt when the terminal is smaller than 80x25.
std::optional<RenderOptions> placeScreen(RenderOptions options, int terminalRows,
                                         int terminalColumns);

// The bytes that clear a too-small terminal and ask for a larger window.
std::string renderTooSmall(int terminalRows, int terminalColumns, bool utf8);

}  // namespace platform::terminal
