// SPDX-License-Identifier: MIT
#include "backends/windows/console_backend.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "backends/console_keys/console_keys.h"
#include "backends/terminal_wire/renderer.h"
#include "backends/windows/cell_writer.h"
#include "backends/windows/console_signals.h"

namespace platform::windows {
namespace {

// The input the program reads: records with no line editing, echo or Ctrl C handling of the
// console's own, and no QuickEdit selection, which would hold the program's output while
// the mouse selects; the window's size changes come as records too.
constexpr DWORD kInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;

// A console without VT support refuses this mode, which is how the constructor finds out that it
// must write cells.
constexpr DWORD kVtOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                                ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
constexpr DWORD kCellOutputMode = ENABLE_PROCESSED_OUTPUT;

// The input mode as found, to be set back: with ENABLE_EXTENDED_FLAGS, without which the
// QuickEdit and insert bits would not be taken.
DWORD restorableInputMode(DWORD found) {
  return found | ENABLE_EXTENDED_FLAGS;
}

// DECSCUSR 0: the cursor shape the user set, which the renderer's shapes replaced.
constexpr std::string_view kCursorShapeReset = "\x1b[0 q";

// Wine takes ENABLE_VIRTUAL_TERMINAL_PROCESSING, but in a Unix terminal it breaks long runs
// of text written so onto new lines; the cells it draws right.
bool underWine() {
  // ntdll is loaded in every Windows process, so looking up its handle is enough; Wine's own
  // exports this extra function.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// To be called straight after the call that failed, before another one replaces the last error.
[[noreturn]] void fail(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

terminal::RenderOptions vtOptions() {
  terminal::RenderOptions options;
  options.depth = terminal::ColourDepth::kColour16;
  options.charset = Charset::kUtf8;
  options.cursorShapes = true;
  return options;
}

// Empty text returns early because MultiByteToWideChar fails on a length of 0. The first call
// measures and the second fills: a two-byte "é" becomes one unit, a four-byte character a
// surrogate pair.
std::wstring utf16Of(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

ConsoleKeyEvent keyEventOf(const KEY_EVENT_RECORD& record) {
  return ConsoleKeyEvent{.keyDown = record.bKeyDown != FALSE,
                         .repeatCount = record.wRepeatCount,
                         .virtualKey = record.wVirtualKeyCode,
                         .scanCode = record.wVirtualScanCode,
                         .character = static_cast<char16_t>(record.uChar.UnicodeChar),
                         .controlKeyState = record.dwControlKeyState};
}

// The position stays in screen buffer cells; readRecords() passes origin() along with it to relate
// it to the 80x25 screen.
ConsoleMouseEvent mouseEventOf(const MOUSE_EVENT_RECORD& record) {
  return ConsoleMouseEvent{.column = record.dwMousePosition.X,
                           .row = record.dwMousePosition.Y,
                           .buttonState = record.dwButtonState,
                           .eventFlags = record.dwEventFlags};
}

}  // namespace

// `vt` decides whether the renderer or the cell writer draws, but the renderer's options hold the
// placement for both. `active` is true from the moment our buffer is shown until leave().
struct ConsoleBackend::State {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE shownBefore = INVALID_HANDLE_VALUE;  // the screen buffer the console showed
  HANDLE screen = INVALID_HANDLE_VALUE;       // ours
  DWORD inputMode = 0;                        // as found
  bool active = false;
  bool vt = false;
  bool mouseReporting = false;
  ConsoleKeyboard keyboard;
  std::optional<ConsoleSignals> signals;
  bool lastKeysTaken = false;
  terminal::Renderer renderer{vtOptions()};
  CellWriter cells;
  SMALL_RECT window{};  // the part of the screen buffer the window shows
  bool tooSmall = false;
  bool tooSmallShown = false;
  // The page last presented, kept so that a size change can draw it again without the program's
  // help.
  std::optional<ScreenPage> last;

  // SetConsoleMode replaces the whole mode, so the mouse bit is worked out from `mouseReporting`
  // each time.
  void setInputMode() const {
    SetConsoleMode(input, kInputMode | (mouseReporting ? ENABLE_MOUSE_INPUT : 0));
  }
  void send(std::string_view utf8) const {
    const std::wstring text = utf16Of(utf8);
    DWORD written = 0;
    WriteConsoleW(screen, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  // The window's edges are inclusive: Top 0 and Bottom 24 are 25 rows.
  int rows() const { return window.Bottom - window.Top + 1; }
  int columns() const { return window.Right - window.Left + 1; }
  // The renderer's origin counts from the window's corner, while cells and mouse positions count
  // from the screen buffer's, so the window's place is added.
  ScreenOrigin origin() const {
    const terminal::RenderOptions& placed = renderer.options();
    return ScreenOrigin{.row = window.Top + placed.originRow,
                        .column = window.Left + placed.originColumn};
  }
  void fitToSize();
  void draw();
  void showTooSmall() const;
  InputEvents readRecords();
};

// Reads the window's size and places the 80x25 screen in it. Our screen buffer is kept the
// window's size, so that it has no scroll bars.
void ConsoleBackend::State::fitToSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info)) {
    const COORD size{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                     static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
    // Resizing the buffer may change the window as well, so the size is read again before it is
    // used.
    if (size.X != info.dwSize.X || size.Y != info.dwSize.Y) {
      SetConsoleScreenBufferSize(screen, size);
      GetConsoleScreenBufferInfo(screen, &info);
    }
    window = info.srWindow;
  }
  if (auto placed = terminal::placeScreen(renderer.options(), rows(), columns())) {
    renderer.setOptions(*placed);
    tooSmall = false;
  } else {
    tooSmall = true;
  }
  // After a size change nothing drawn before can be relied on: the request to enlarge is due
  // again, and both writers forget what they sent, so that the next draw() is a full one.
  tooSmallShown = false;
  renderer.invalidate();
  cells.invalidate();
}

void ConsoleBackend::State::draw() {
  // A size change can come before the first present(), when there is nothing to draw yet.
  if (!last) return;
  if (tooSmall) {
    // The request is drawn once for each size; later pages are only remembered until the window is
    // large enough.
    if (!tooSmallShown) showTooSmall();
    tooSmallShown = true;
    return;
  }
  if (vt) {
    send(renderer.render(*last));
  } else {
    const ScreenOrigin at = origin();
    cells.write(screen, *last, COORD{static_cast<SHORT>(at.column), static_cast<SHORT>(at.row)},
                renderer.options().rowsShown);
  }
}

void ConsoleBackend::State::showTooSmall() const {
  if (vt) {
    send(terminal::renderTooSmall(rows(), columns(), true));
    return;
  }
  // A fill runs on past the end of a row into the next, so one call clears the whole window when
  // the buffer is as wide as the window, as fitToSize() keeps it.
  const DWORD cellCount = static_cast<DWORD>(rows()) * static_cast<DWORD>(columns());
  const COORD topLeft{window.Left, window.Top};
  DWORD done = 0;
  FillConsoleOutputCharacterW(screen, L' ', cellCount, topLeft, &done);
  FillConsoleOutputAttribute(screen, 0x07, cellCount, topLeft, &done);
  const std::vector<std::string> lines = terminal::tooSmallRequest(rows(), columns());
  // Centred, rounding down: 3 lines in 10 rows start at row 3.
  const int top = (rows() - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring text = utf16Of(lines[i]);
    const COORD at{
        static_cast<SHORT>(window.Left + (columns() - static_cast<int>(text.size())) / 2),
        static_cast<SHORT>(window.Top + top + static_cast<int>(i))};
    WriteConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), at, &done);
  }
  // The size must lie within 1 to 100 even for a hidden cursor, or the call fails.
  CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(screen, &hidden);
}

// The records waiting, as the program's input. While the screen is not shown nothing on it
// can be pressed or typed into: keys are dropped, but a button is still let go.
InputEvents ConsoleBackend::State::readRecords() {
  // Asked first because ReadConsoleInputW blocks while no record is waiting.
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input, &waiting))
    throw Shutdown(kHangUpExitCode, "the console's input ended");
  InputEvents events;
  if (waiting == 0) return events;
  // At most 128 records are taken in one call. The rest leave the input handle signalled, so the
  // next wait returns at once.
  std::array<INPUT_RECORD, 128> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(input, records.data(),
                         std::min<DWORD>(waiting, static_cast<DWORD>(records.size())), &count))
    throw Shutdown(kHangUpExitCode, "the console's input ended");
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT) {
      // The keyboard gets every key record, also while the window is too small, so that what it
      // keeps between records stays in step; only the resulting events are dropped.
      InputEvents keys = keyboard.take(keyEventOf(record.Event.KeyEvent));
      if (!tooSmall) events.insert(events.end(), keys.begin(), keys.end());
    } else if (record.EventType == MOUSE_EVENT && mouseReporting) {
      // The origin is worked out for each record, since a size change earlier in the same batch
      // may have moved the screen.
      auto report = mouseReportOf(mouseEventOf(record.Event.MouseEvent), origin());
      if (report && !(tooSmall && report->buttons != 0)) events.emplace_back(*report);
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // fitToSize() goes first: draw() uses the placement and the `tooSmall` it sets.
      fitToSize();
      draw();
    }
  }
  return events;
}

ConsoleBackend::ConsoleBackend(KeyChords chords) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.keyboard = ConsoleKeyboard(std::move(chords));
  s.input = GetStdHandle(STD_INPUT_HANDLE);
  s.shownBefore = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD outputMode = 0;
  // GetConsoleMode fails on a pipe or a file, which is the test for a console. It comes before
  // anything is changed, so there is nothing to undo.
  if (!GetConsoleMode(s.input, &s.inputMode) || !GetConsoleMode(s.shownBefore, &outputMode))
    throw UnsuitableConsole("standard input and output must be a console");

  // A screen buffer of our own, as a terminal's alternate screen: the console's text is
  // shown again, untouched, when it is given back.
  s.screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (s.screen == INVALID_HANDLE_VALUE) fail("cannot make a screen buffer");
  CONSOLE_SCREEN_BUFFER_INFO before{};
  // A failure here is let pass, as fitToSize() reads and sets the size again once the buffer is
  // shown.
  if (GetConsoleScreenBufferInfo(s.shownBefore, &before)) {
    SetConsoleScreenBufferSize(
        s.screen, COORD{static_cast<SHORT>(before.srWindow.Right - before.srWindow.Left + 1),
                        static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1)});
  }
  // Under Wine the VT mode is not even tried, because it would be accepted.
  s.vt = !underWine() && SetConsoleMode(s.screen, kVtOutputMode) != FALSE;
  if (!s.vt) SetConsoleMode(s.screen, kCellOutputMode);
  try {
    // The handlers are in place before the console is changed, so that a crash or a close from
    // then on finds what to put back.
    s.signals.emplace(ConsoleRestore{.input = s.input,
                                     .inputMode = restorableInputMode(s.inputMode),
                                     .shownBefore = s.shownBefore});
    if (!SetConsoleActiveScreenBuffer(s.screen)) fail("cannot show the screen buffer");
    s.active = true;
    if (!SetConsoleMode(s.input, kInputMode)) fail("cannot set the console's input mode");
    s.fitToSize();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the console is given
    // back here.
    leave();
    throw;
  }
}

ConsoleBackend::~ConsoleBackend() {
  leave();
}

void ConsoleBackend::leave() {
  State& s = *state_;
  // Cleared first, so that a second call, such as the destructor's after an explicit leave(),
  // restores nothing twice.
  if (s.active) {
    s.active = false;
    if (s.vt)
      s.send(terminal::resetSequence(s.renderer.options()) + std::string(kCursorShapeReset));
    // The old buffer is shown again before the handle of ours is closed below.
    SetConsoleMode(s.input, restorableInputMode(s.inputMode));
    SetConsoleActiveScreenBuffer(s.shownBefore);
  }
  if (s.screen != INVALID_HANDLE_VALUE) {
    CloseHandle(s.screen);
    s.screen = INVALID_HANDLE_VALUE;
  }
  // Last of all: this lets a close waiting in the handler go on, after which Windows may end the
  // process, so the console must be restored by now.
  s.signals.reset();
}

bool ConsoleBackend::virtualTerminal() const {
  return state_->vt;
}

void ConsoleBackend::present(const ScreenPage& screen) {
  State& s = *state_;
  // Kept even when it cannot be drawn.
  s.last = screen;
  if (s.active) s.draw();
}

void ConsoleBackend::checkShutdown() {
  if (auto code = ConsoleSignals::request())
    throw Shutdown(*code,
                   *code == kHangUpExitCode ? "the console was closed" : "ended by Ctrl Break");
}

InputEvents ConsoleBackend::waitInput(std::optional<Time> deadline) {
  State& s = *state_;
  if (!s.active) throw Shutdown(kHangUpExitCode, "the console was given back");
  for (;;) {
    // Looked at before each wait, so an end asked for while the program was busy is noticed
    // without waiting.
    if (ConsoleSignals::request()) {
      // Keys typed just before the end go to the program first, so that the draft holds them.
      if (!s.lastKeysTaken) {
        // Set before reading, so this happens only once: the first call after the request may
        // return keys, and the next one throws even if more were typed.
        s.lastKeysTaken = true;
        if (InputEvents last = s.readRecords(); !last.empty()) return last;
      }
      // This throws, as the request stays set once made.
      checkShutdown();
    }
    DWORD timeout = INFINITE;
    if (deadline) {
      // Rounded up, since 0.4 ms rounded down to 0 would make the loop spin until the deadline. A
      // deadline already past gives 0, which still picks up input that is waiting.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now());
      timeout = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const std::array<HANDLE, 2> handles{s.input, s.signals->wakeEvent()};
    // With both signalled the lower index is reported, so input comes first. The wake event alone
    // leads back to the top of the loop, where the request is handled, unless the deadline has
    // passed.
    const DWORD ready = WaitForMultipleObjects(2, handles.data(), FALSE, timeout);
    if (ready == WAIT_FAILED) throw Shutdown(kHangUpExitCode, "cannot wait for the console");
    if (ready == WAIT_OBJECT_0) {
      // Records may yield no event, as a size change does; the loop then waits again for the time
      // that is left.
      if (InputEvents events = s.readRecords(); !events.empty()) return events;
    }
    if (ready == WAIT_TIMEOUT || (deadline && now() >= *deadline)) return {};
  }
}

Time ConsoleBackend::now() {
  // A steady clock, so that setting the system's time does not move a deadline. Deadlines given to
  // waitInput() must be on this same clock.
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void ConsoleBackend::beep() {
  if (state_->active) state_->send("\a");
}

void ConsoleBackend::setMouseReporting(bool on) {
  State& s = *state_;
  if (on == s.mouseReporting) return;
  s.mouseReporting = on;
  // Before the console is taken or after it is given back the wish is only noted, and the input
  // mode is left alone.
  if (s.active) s.setInputMode();
}

}  // namespace platform::windows
