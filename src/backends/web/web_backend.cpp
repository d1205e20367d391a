// SPDX-License-Identifier: MIT
#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "backends/web/file_locks.h"
#include "backends/web_keys/browser_keys.h"
#include "platform/cp437.h"

// The page's side of the seam (page/nodeapp-page.js defines `nodeappPage`).
// clang-format off
EM_JS(void, page_present, (const std::uint8_t* cells, int row, int column, int start, int end), {
  nodeappPage.present(HEAPU8.subarray(cells, cells + 4000), row, column, start, end);
});
EM_JS(void, page_show_text, (const char* text), {
  nodeappPage.showText(UTF8ToString(text));
});
EM_JS(void, page_settled, (int forOperator), {
  nodeappPage.settled(forOperator != 0);
});
EM_JS(void, page_sleep, (double milliseconds), {
  Asyncify.handleSleep(function(wakeUp) { nodeappPage.sleep(milliseconds, wakeUp); });
});
EM_JS(void, page_beep, (), {
  nodeappPage.beep();
});
EM_JS(void, page_mouse_reporting, (int on), {
  nodeappPage.mouseReporting(on != 0);
});
EM_JS(void, page_ended, (int code, const char* failure), {
  nodeappPage.ended(code, UTF8ToString(failure));
});
EM_JS(void, page_mount_drive, (const char* directory), {
  Asyncify.handleSleep(function(wakeUp) {
    var path = UTF8ToString(directory);
    FS.mkdir(path);
    nodeappPage.mountDrive(path, wakeUp, FS);
  });
});
// clang-format on

namespace platform::web {
namespace {

WebBackend* running = nullptr;

// The 25 rows as their glyphs, each row ending in a line feed.
std::string rowsText(const ScreenPage& screen) {
  std::string text;
  for (int row = 0; row < ScreenPage::kRows; ++row) {
    for (int column = 0; column < ScreenPage::kColumns; ++column)
      text += cp437::toUtf8(screen.character(row, column));
    text += '\n';
  }
  return text;
}

}  // namespace

WebBackend::WebBackend() : keyboard_(std::make_unique<BrowserKeyboard>()) {
  running = this;
}

WebBackend::~WebBackend() {
  if (running == this) running = nullptr;
}

WebBackend* WebBackend::current() {
  return running;
}

bool WebBackend::key(const BrowserKey& key) {
  BrowserKeyboard::Result result = keyboard_->press(key);
  queued_.insert(queued_.end(), result.keys.begin(), result.keys.end());
  return result.taken;
}

void WebBackend::paste(std::string_view utf8) {
  InputEvents keys = keyboard_->paste(utf8);
  queued_.insert(queued_.end(), keys.begin(), keys.end());
}

void WebBackend::mouse(const MouseReport& report) {
  const bool lettingGo = (takenButtons_ & ~report.buttons) != 0;
  if (!mouseReporting_ && !lettingGo) return;
  takenButtons_ = report.buttons;
  queued_.push_back(report);
}

void WebBackend::ended(int exitCode, std::string_view failure) {
  settle(false);
  page_ended(exitCode, std::string(failure).c_str());
}

// Most presents repeat the screen last shown: the page hears only of a change.
void WebBackend::present(const ScreenPage& screen) {
  if (shown_ && *shown_ == screen) return;
  shown_ = screen;
  textStale_ = true;
  const Cursor& cursor = screen.cursor;
  page_present(screen.bytes(), cursor.row, cursor.column, cursor.startLine, cursor.endLine);
}

// The page catches up with the program: the text copy of the screen, and the files.
void WebBackend::settle(bool forOperator) {
  if (textStale_ && shown_) {
    page_show_text(rowsText(*shown_).c_str());
    textStale_ = false;
  }
  page_settled(forOperator ? 1 : 0);
}

InputEvents WebBackend::waitInput(std::optional<Time> deadline) {
  for (;;) {
    if (!queued_.empty()) return std::exchange(queued_, {});
    const Time start = now();
    if (deadline && *deadline <= start) return {};
    if (!deadline || *deadline - start >= kSettledWait) settle(!deadline);
    const double milliseconds =
        deadline ? std::chrono::duration<double, std::milli>(*deadline - start).count() : -1.0;
    page_sleep(milliseconds);
  }
}

Time WebBackend::now() {
  return std::chrono::duration_cast<Time>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

void WebBackend::beep() {
  page_beep();
}

void WebBackend::setMouseReporting(bool on) {
  if (on == mouseReporting_) return;
  mouseReporting_ = on;
  page_mouse_reporting(on ? 1 : 0);
}

void mountDrive(const char* directory) {
  page_mount_drive(directory);
}

}  // namespace platform::web

// The page's events, called by its script between two waits of the program.
extern "C" {

EMSCRIPTEN_KEEPALIVE int nodeapp_key(const char* key, const char* code, int modifiers) {
  auto* backend = platform::web::WebBackend::current();
  if (!backend) return 0;
  const platform::web::BrowserKey event{.key = key,
                                        .code = code,
                                        .shift = (modifiers & 1) != 0,
                                        .ctrl = (modifiers & 2) != 0,
                                        .alt = (modifiers & 4) != 0,
                                        .meta = (modifiers & 8) != 0,
                                        .altGraph = (modifiers & 16) != 0};
  return backend->key(event) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void nodeapp_paste(const char* text) {
  if (auto* backend = platform::web::WebBackend::current()) backend->paste(text);
}

EMSCRIPTEN_KEEPALIVE void nodeapp_mouse(int column, int row, int buttons) {
  if (auto* backend = platform::web::WebBackend::current())
    backend->mouse(platform::MouseReport{.column = column, .row = row, .buttons = buttons});
}

}  // extern "C"

// Locks of files, as flock gives them, between the descriptors of this one program: the
// browser's C library only pretends to lock, which would let a save take its own temporary
// file, locked while it is written, for one a save cut short left behind.
extern "C" int flock(int fd, int operation) {
  return platform::web::lockFile(fd, operation);
}
