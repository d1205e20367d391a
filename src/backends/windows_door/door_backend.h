// SPDX-License-Identifier: MIT
#pragma once
// The backend for a door's caller on a socket the board hands over, as the Windows boards do:
// raw telnet (telnet_stream.h) carrying an ANSI-BBS terminal's bytes, the screen sent as the
// Unix door sends it (code page 437 or ASCII, only what such a terminal draws) and placed in
// the window size the terminal reports (else taken to be 80x25), the caller's keys decoded
// as there, a CTerm asked for and known by its answer. Pure: the connection is a DoorLink.
//
// A hang-up (the socket closed or failing) throws platform::Shutdown with exit code 129 out
// of the wait or the present, as on Unix.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/terminal_wire/renderer.h"
#include "backends/terminal_wire/telnet_stream.h"
#include "backends/terminal_wire/terminal_capabilities.h"
#include "backends/terminal_wire/terminal_modes.h"
#include "backends/windows_door/door_link.h"
#include "platform/backend.h"
#include "platform/key_chords.h"

namespace platform::terminal {
class KeyDecoder;
}  // namespace platform::terminal

namespace platform::windows_door {

class DoorBackend : public Backend {
 public:
  // Takes over the caller's terminal on `link`: `found` is what the environment says of it
  // (NO_COLOR holds), `charset` the characters on the wire, `chords` the program's chords for
  // keys a terminal cannot send. Sends the start of the run and the device-attributes question.
  DoorBackend(DoorLink& link, Charset charset, const terminal::TerminalCapabilities& found,
              KeyChords chords = {});
  ~DoorBackend() override;
  DoorBackend(const DoorBackend&) = delete;
  DoorBackend& operator=(const DoorBackend&) = delete;

  // Gives the caller's terminal back as it was (autowrap on, attributes reset, the cursor
  // shown). Safe to call more than once, also after a hang-up; nothing is sent afterwards.
  void leave();

  void present(const ScreenPage& screen) override;
  InputEvents waitInput(std::optional<Time> deadline) override;
  Time now() override { return link_.now(); }
  void beep() override;
  bool mouseAvailable() const override { return false; }
  void setMouseReporting(bool) override {}
  bool monochrome() const override {
    return renderer_.options().depth == terminal::ColourDepth::kMonochrome;
  }
  void checkShutdown() override { link_.checkShutdown(); }

 private:
  void send(std::string_view bytes);
  void fitTo(int rows, int columns);
  void draw();
  InputEvents take(std::string_view bytes);

  DoorLink& link_;
  terminal::ModeChoice modes_;
  terminal::Renderer renderer_;
  std::unique_ptr<terminal::KeyDecoder> decoder_;
  terminal::TelnetInput telnet_;
  bool active_ = false;
  bool tooSmall_ = false;
  bool tooSmallShown_ = false;
  int rows_ = VideoMemory::kRows;
  int columns_ = VideoMemory::kColumns;
  std::optional<ScreenPage> lastScreen_;
};

}  // namespace platform::windows_door
