// SPDX-License-Identifier: MIT
#pragma once
// The built program in a real pseudo-terminal, its output read by a terminal emulator
// library, so that a test sees what a user of a real terminal would see: the screen's text
// and colours, the terminal's modes, its line settings and the program's exit status.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;

// Generous: the program's own opening takes seconds of real time.
inline constexpr std::chrono::milliseconds kPatience = 20s;

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  std::filesystem::path directory;     // the program's working directory
  std::vector<std::string> arguments;  // after the program's name
  // Without an XDG_STATE_HOME of its own, the session gives the program a fresh, empty state
  // directory, so that no draft one session leaves is offered to another, and nothing is
  // written to the real home directory.
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  // Run the program as a shell runs a job: in a process group of its own, the terminal's
  // foreground group, under a parent that waits for it. Only then can SIGTSTP stop it (the
  // kernel ignores stops in an orphaned process group).
  bool asJob = false;
  // The terminal's erase character (`stty erase`), when not the pty's default 7F.
  std::optional<unsigned char> erase;
  // Run the program as this user, with the group of the same number (only root may).
  std::optional<uid_t> user;
  // A terminal without an alternate screen (the Linux console, GNU screen by default): what
  // the program leaves on its screen stays there.
  bool alternateScreen = true;
  // Whether the terminal answers questions at all: the emulator's own replies (device
  // attributes, the cursor style) and the cursor colour below.
  bool answers = true;
  // What the terminal answers when asked its cursor colour (the emulator keeps none of its
  // own); nullopt for no answer.
  std::optional<std::string> cursorColour = "rgb:0000/0000/0000";
  // How the program meets its caller, as boards hand a door the call: a pty; its standard
  // input and output as pipes; or a socket at descriptor `socketDescriptor` (standard input
  // and output then /dev/null).
  enum class Wire { kPty, kPipes, kSocket };
  Wire wire = Wire::kPty;
  int socketDescriptor = 5;
  // The terminal draws code page 437, as BBS callers' terminals do: every byte above 7F is
  // that code page's glyph (read through its own decoder, not as UTF-8).
  bool cp437 = false;
  // The terminal answers the device-attributes query as a CTerm (SyncTERM) does.
  bool cterm = false;
};

// One cell of the emulated terminal. Colours are palette indices in the terminal's order
// (4 is blue, 1 is red), -1 for the terminal's default.
struct Cell {
  std::string text;  // UTF-8, a blank for an empty cell
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

class PtySession {
 public:
  explicit PtySession(const SessionOptions& options);
  ~PtySession();  // ends the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as the terminal sends typed keys.
  void send(std::string_view bytes);
  // Reads the program's output until `condition` holds, the program ends or `timeout` passes;
  // whether the condition held.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = kPatience);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kPatience);
  bool waitForTextAt(int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout = kPatience);

  // Terminal cells, 0-based.
  Cell cell(int row, int column) const;
  std::string textAt(int row, int column, int length) const;
  std::string rowText(int row) const;
  bool screenContains(std::string_view text) const;
  // Where `text` first stands on the screen (row, column), if anywhere.
  std::optional<std::pair<int, int>> find(std::string_view text) const;
  std::string dump() const;  // the whole screen, for failure messages

  bool altScreen() const { return altScreen_; }
  bool everAltScreen() const { return everAltScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The cursor's shape as the emulator keeps it (1 block, 2 underline, 3 bar) and whether it
  // blinks.
  int cursorShape() const { return cursorShape_; }
  bool cursorBlink() const { return cursorBlink_; }
  // The cursor's shape and blinking as the terminal had them before the program started.
  int cursorShapeFound() const { return cursorShapeFound_; }
  bool cursorBlinkFound() const { return cursorBlinkFound_; }
  // The cursor colour last set (OSC 12), or the one the terminal answers with if none was.
  std::string cursorColour() const;
  std::string cursorColourFound() const { return cursorColourAnswer_.value_or(""); }
  // The terminal cursor's cell (row, column), 0-based.
  std::pair<int, int> cursor() const;
  int mouseMode() const { return mouseMode_; }
  // Everything the program wrote, in order.
  const std::string& transcript() const { return transcript_; }
  // The line settings of the terminal as they stand now.
  termios lineSettings() const;

  void resize(int rows, int columns);
  void signal(int number);
  // Closes the terminal's master side: the program's terminal hangs up.
  void hangUp();
  // Waits for the program to end and reads the rest of its output; the wait status, or
  // nullopt when it did not end in time.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kPatience);
  // Waits for the program to end without reading anything from the terminal, as a terminal
  // that has stopped reading; the wait status, or nullopt when it did not end in time.
  std::optional<int> waitExitUnread(std::chrono::milliseconds timeout);
  // Reads what the terminal has been sent, until it has nothing more to give.
  void readAll();
  // Whether the program is stopped now.
  bool stopped() const;
  // What the program waits in inside the kernel, if anything ("" when running).
  std::string kernelWait() const;
  pid_t pid() const { return program_; }

 private:
  friend struct VTermHooks;
  void pump(std::chrono::milliseconds slice);
  void answerColourQuestions();
  void checkExit();

  int master_ = -1;     // where the program's output is read
  int toProgram_ = -1;  // where the terminal's bytes go: the same but with pipes
  SessionOptions::Wire wire_;
  bool cp437_;
  bool cterm_;
  pid_t pid_ = -1;      // the child on the terminal, whose exit status counts
  pid_t program_ = -1;  // the program itself: the child, or its own child when run as a job
  std::optional<int> status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool altScreen_ = false;
  bool everAltScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool cursorBlink_ = false;
  int cursorShapeFound_ = 1;
  bool cursorBlinkFound_ = false;
  bool answers_ = true;
  std::optional<std::string> cursorColourAnswer_;
  std::size_t questionsRead_ = 0;  // how far the transcript was searched for questions
  int mouseMode_ = 0;
  std::string transcript_;
  std::optional<testing_support::TempDir> stateDirectory_;
};

// Answers the submission and the payment box with C, each once its "(C)ontinue" shows, as the
// opening and the closing sequence both show them. The screen's top-left cell lies at the
// 0-based origin of the terminal. False when a box did not come in time.
bool continueThroughBoxes(PtySession& session, int originRow = 0, int originColumn = 0);

// Ctrl F10 (as xterm and SyncTERM send it), `saveAnswer` to the save question, Y to the quit
// question and C to the two closing boxes, then the program's end: its wait status, or
// nullopt when a question or box did not come in time or the program did not end.
std::optional<int> saveAndQuit(PtySession& session, char saveAnswer);

// The wait status as words, for failure messages.
std::string describeStatus(std::optional<int> status);

}  // namespace e2e
