// SPDX-License-Identifier: MIT
#pragma once
// The emulated PC that the program runs on: screen memory and the video BIOS, the keyboard
// BIOS with its type-ahead buffer, the BIOS clock tick, and the beep. It presents the screen
// whenever the program waits, for a key or for time, and at no other moment.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/backend.h"
#include "platform/key_buffer.h"
#include "platform/video_memory.h"

namespace platform {

class MouseDriver;

// Work the program does while it waits, at a time of its own choosing (the draft of unsaved
// values). The PC asks it before every wait when it next wants to run and wakes for it only
// then, so a task with nothing to do costs no wake-up at all.
class WaitTask {
 public:
  virtual ~WaitTask() = default;
  // When the task wants to run next, or nothing when it has nothing to do.
  virtual std::optional<Time> due(Time now) = 0;
  virtual void run(Time now) = 0;
};

class Pc {
 public:
  explicit Pc(Backend& backend);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  VideoMemory& video() { return video_; }
  const VideoMemory& video() const { return video_; }
  MouseDriver& mouse() { return *mouse_; }

  // --- Video BIOS ---------------------------------------------------------------------------
  struct VideoModeInfo {
    std::uint8_t mode;
    std::uint8_t columns;
    std::uint8_t page;
  };
  VideoModeInfo videoMode() const;  // service 0Fh
  // Service 11h/30h: the last row number (rows - 1); nullopt when the service does not exist.
  std::optional<std::uint8_t> characterGeneratorLastRow() const;
  // Service 12h/10h: whether an EGA/VGA BIOS answers, and whether it drives a monochrome display.
  bool egaPresent() const { return true; }
  bool egaMonochrome() const { return video_.mode == 7; }
  // Service 1Ah/00h: the active display code (8 VGA colour, 7 VGA monochrome).
  std::optional<std::uint8_t> displayCombination() const;
  // Start of the active page in screen memory (the word at 0040:004Eh).
  std::uint16_t pageStart() const { return 0; }
  // Service 06h/07h with a line count of 0: blanks the 0-based inclusive rectangle.
  void blank(int top, int left, int bottom, int right, std::uint8_t attribute);
  // Services 03h and 01h: the cursor shape (start and end scan line; bit 5 of start hides).
  std::pair<std::uint8_t, std::uint8_t> cursorShape() const;
  void setCursorShape(std::uint8_t start, std::uint8_t end);
  void setCursorPosition(int row, int column);  // 0-based
  // Service 0Eh, teletype output; the program writes only character 7, the beep.
  void teletype(std::uint8_t character);

  // --- Keyboard BIOS ------------------------------------------------------------------------
  // Service 01h: whether a key is waiting. Collects input the outside world already has,
  // but never waits for more.
  bool keyWaiting();
  // Services 00h/10h: takes the next key out of the buffer, waiting for one when none is
  // waiting.
  KeyPress readKey();
  // Presents the screen and blocks until any input arrives (a key or a mouse report).
  void waitForInput();
  KeyBuffer& keyBuffer() { return keys_; }

  // --- Clock --------------------------------------------------------------------------------
  // The BIOS tick count: ticks of 54.925 ms since the PC started.
  std::uint32_t ticks();
  Time now() { return backend_.now(); }
  // Presents the screen and sleeps until the clock reaches `t`; input that comes meanwhile
  // goes into the type-ahead buffer.
  void sleepUntil(Time t);
  // The time at which the tick count next changes.
  Time nextTickBoundary();

  // Shows the screen now (the terminal sends only what changed).
  void present();

  // The task run while the program waits, or none; not owned.
  void setWaitTask(WaitTask* task) { task_ = task; }

 private:
  void accept(const InputEvents& events);
  InputEvents nextInput(std::optional<Time> deadline);
  // Runs the wait task if it is due and tells when it is due next.
  std::optional<Time> runDueTask();

  Backend& backend_;
  VideoMemory video_;
  KeyBuffer keys_;
  Time start_;
  std::unique_ptr<MouseDriver> mouse_;
  // Input from the outside world not yet handed to the program, and the mouse buttons as
  // last handed to it.
  InputEvents pending_;
  int handedButtons_ = 0;
  WaitTask* task_ = nullptr;
};

}  // namespace platform
