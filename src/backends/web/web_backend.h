// SPDX-License-Identifier: MIT
#pragma once
// The backend for a web page: the program compiled to WebAssembly, its screen drawn on the
// page's canvas, the browser's key, paste and mouse events as its input. Waiting stays
// blocking in C++: the wait hands control back to the browser until an event or the deadline
// comes (Asyncify), so nothing above this seam knows it runs in a browser.
//
// The page's script (page/nodeapp-page.js) draws and listens; this class holds the input the
// page has handed over until the program waits for it.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace platform::web {

struct BrowserKey;
class BrowserKeyboard;

// A timed wait at least this long lets the page catch up: the text copy of the screen is
// brought up to date and files written on drive C: are stored and offered for download. So
// the opening effects do not flood a screen reader, while every pause the operator sees is
// read out.
inline constexpr Time kSettledWait = std::chrono::milliseconds(200);

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The backend the page's events go to: the one alive, if any.
  static WebBackend* current();

  // --- From the page ------------------------------------------------------------------------
  // A key pressed; false when the browser may act on it itself.
  bool key(const BrowserKey& key);
  void paste(std::string_view utf8);
  // A mouse report in cells of the emulated screen; while the program has not asked for the
  // mouse only a letting go of a button is taken.
  void mouse(const MouseReport& report);

  // Tells the page that the program has ended, with its exit code and, after a failure, why.
  void ended(int exitCode, std::string_view failure);

  // --- Backend ------------------------------------------------------------------------------
  void present(const ScreenPage& screen) override;
  InputEvents waitInput(std::optional<Time> deadline) override;
  Time now() override;
  void beep() override;
  bool mouseAvailable() const override { return true; }
  void setMouseReporting(bool on) override;
  bool monochrome() const override { return false; }
  // Nothing outside the page ends the run: closing the page ends it with the page.
  void checkShutdown() override {}

 private:
  // forOperator: the program waits for input with no time limit.
  void settle(bool forOperator);

  std::unique_ptr<BrowserKeyboard> keyboard_;
  InputEvents queued_;
  int takenButtons_ = 0;  // the buttons held after the last report taken
  bool mouseReporting_ = false;
  std::optional<ScreenPage> shown_;
  bool textStale_ = false;  // the page's text copy is not yet of shown_
};

// Makes `directory` drive C:, kept in the browser's lasting storage (IndexedDB), and waits
// until the files kept there on earlier visits are in it. The page then stores each save when
// the program flushes the directory, and reads back what other tabs stored.
void mountDrive(const char* directory);

}  // namespace platform::web
