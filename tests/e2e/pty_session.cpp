// SPDX-License-Identifier: MIT
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/cp437_wire.h"

#ifndef NODEAPP_BINARY
#error "NODEAPP_BINARY must name the built program"
#endif

namespace e2e {

struct VTermHooks {
  static int setTermProp(VTermProp property, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    switch (property) {
      case VTERM_PROP_ALTSCREEN:
        session->altScreen_ = value->boolean != 0;
        session->everAltScreen_ = session->everAltScreen_ || session->altScreen_;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        session->cursorVisible_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        session->cursorShape_ = value->number;
        break;
      case VTERM_PROP_CURSORBLINK:
        session->cursorBlink_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        session->mouseMode_ = value->number;
        break;
      default:
        break;
    }
    return 1;
  }

  static void output(const char* bytes, size_t length, void* user) {
    // The emulator's own replies (to queries) go back to the program as a terminal's would.
    auto* session = static_cast<PtySession*>(user);
    if (session->toProgram_ >= 0 && session->answers_) [[maybe_unused]]
      const ssize_t n = ::write(session->toProgram_, bytes, length);
  }
};

namespace {

// The question for the cursor colour, which the emulator does not answer itself.
constexpr std::string_view kColourQuestion = "\x1b]12;?";

// SyncTERM's answer to the device-attributes query: "CTerm" in ASCII codes, then its revision.
constexpr std::string_view kCtermAnswer = "\x1b[=67;84;101;114;109;1;316c";

const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &VTermHooks::setTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int colourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return 1000;  // a true colour: not expected from a 256-colour terminal
}

// In the child on the terminal: what a shell does for a job. The job goes on to run the
// program; this process waits for it and ends as it ended. Never returns here.
void runAsJob(int reportPipe) {
  const pid_t job = ::fork();
  if (job < 0) ::_exit(125);
  if (job == 0) {
    ::signal(SIGTTOU, SIG_IGN);  // taking the foreground must not stop us
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    return;  // on to exec the program
  }
  ::setpgid(job, job);
  [[maybe_unused]] const ssize_t n = ::write(reportPipe, &job, sizeof job);
  ::close(reportPipe);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job) ::_exit(124);
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::kill(::getpid(), WTERMSIG(status));
      ::_exit(123);
    }
  }
}

}  // namespace

PtySession::PtySession(const SessionOptions& options)
    : wire_(options.wire),
      cp437_(options.cp437),
      cterm_(options.cterm),
      rows_(options.rows),
      columns_(options.columns),
      answers_(options.answers),
      cursorColourAnswer_(options.cursorColour) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, options.alternateScreen ? 1 : 0);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_output_set_callback(vterm_, &VTermHooks::output, this);
  vterm_screen_reset(screen_, 1);
  cursorShapeFound_ = cursorShape_;
  cursorBlinkFound_ = cursorBlink_;

  // Everything the child needs is prepared before the fork.
  std::vector<std::string> environment = options.environment;
  if (std::none_of(environment.begin(), environment.end(), [](const std::string& variable) {
        return variable.starts_with("XDG_STATE_HOME=");
      })) {
    stateDirectory_.emplace();
    if (options.user && ::chown(stateDirectory_->path().c_str(), *options.user, *options.user) != 0)
      throw std::runtime_error(std::string("chown: ") + std::strerror(errno));
    environment.push_back("XDG_STATE_HOME=" + stateDirectory_->path().string());
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string directory = options.directory.string();
  char program[] = NODEAPP_BINARY;
  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv{program};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int jobPipe[2] = {-1, -1};
  if (options.asJob && ::pipe(jobPipe) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The program's ends of pipes or of the socket pair, where it is not given a pty.
  int programInput = -1, programOutput = -1;
  using Wire = SessionOptions::Wire;
  if (wire_ == Wire::kPipes) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    programInput = in[0];
    toProgram_ = in[1];
    programOutput = out[1];
    master_ = out[0];
  } else if (wire_ == Wire::kSocket) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
      throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    master_ = toProgram_ = pair[0];
    programInput = programOutput = pair[1];
  }
  pid_ = wire_ == Wire::kPty ? ::forkpty(&master_, nullptr, nullptr, &size) : ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0 && wire_ != Wire::kPty) {
    ::setsid();  // no terminal at all, as under a board's service
    if (wire_ == Wire::kPipes) {
      ::dup2(programInput, STDIN_FILENO);
      ::dup2(programOutput, STDOUT_FILENO);
    } else {
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(programInput, options.socketDescriptor);
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
    }
    // Only the program's own ends stay: a copy of the terminal's end kept here would hold
    // the pipe or the socket open after the terminal hangs up.
    const int kept = wire_ == Wire::kSocket ? options.socketDescriptor : -1;
    for (int fd : {master_, toProgram_, programInput, programOutput})
      if (fd > STDERR_FILENO && fd != kept) ::close(fd);
  }
  if (pid_ == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(*options.user) != 0 ||
                         ::setuid(*options.user) != 0))
      ::_exit(125);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    if (options.erase) {
      termios settings{};
      ::tcgetattr(STDIN_FILENO, &settings);
      settings.c_cc[VERASE] = *options.erase;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
    if (options.asJob) runAsJob(jobPipe[1]);  // returns in the job only
    ::execve(program, argv.data(), envp.data());
    ::_exit(127);
  }
  if (wire_ == Wire::kPty) toProgram_ = master_;
  if (programInput >= 0) ::close(programInput);
  if (programOutput >= 0 && programOutput != programInput) ::close(programOutput);
  program_ = pid_;
  if (options.asJob) {
    ::close(jobPipe[1]);
    pid_t job = -1;
    if (::read(jobPipe[0], &job, sizeof job) == sizeof job) program_ = job;
    ::close(jobPipe[0]);
  }
  for (int fd : {master_, toProgram_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    checkExit();
    if (!status_) {
      if (program_ != pid_) ::kill(program_, SIGKILL);
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  if (toProgram_ >= 0 && toProgram_ != master_) ::close(toProgram_);
  if (master_ >= 0) ::close(master_);
  vterm_free(vterm_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(toProgram_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pump(10ms);
    } else {
      throw std::runtime_error(std::string("writing to the terminal: ") + std::strerror(errno));
    }
  }
}

void PtySession::pump(std::chrono::milliseconds slice) {
  if (master_ < 0) {
    std::this_thread::sleep_for(slice);
    return;
  }
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, static_cast<int>(slice.count())) <= 0) return;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      // EIO once every holder of the terminal's other side has gone.
      if (n < 0 && errno != EAGAIN && errno != EINTR) std::this_thread::sleep_for(slice);
      return;
    }
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    // The emulator answers its questions as it reads them; a cursor colour question, which it
    // does not answer, is answered where it stands in the stream. So the answers come back in
    // the order of the questions, as a terminal sends them: the program takes the answer to
    // its last question, the device attributes, for the end of the answers.
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const std::size_t at = rest.find(kColourQuestion);
      const std::size_t end =
          at == std::string_view::npos ? rest.size() : at + kColourQuestion.size();
      const std::string_view piece = rest.substr(0, end);
      transcript_.append(piece);
      if (cp437_) {
        const std::string glyphs = testing_support::cp437ToUtf8(piece);
        vterm_input_write(vterm_, glyphs.data(), glyphs.size());
      } else {
        vterm_input_write(vterm_, piece.data(), piece.size());
      }
      answerColourQuestions();
      rest.remove_prefix(end);
    }
    // A query split between two reads is not looked for: the program sends it in one write.
    if (cterm_ && bytes.find("\x1b[c") != std::string_view::npos) send(kCtermAnswer);
  }
}

// The emulator answers no cursor colour question: the terminal here does, as xterm would.
void PtySession::answerColourQuestions() {
  constexpr std::string_view kQuestion = kColourQuestion;
  for (;;) {
    const std::size_t at = transcript_.find(kQuestion, questionsRead_);
    if (at == std::string::npos) {
      questionsRead_ =
          transcript_.size() > kQuestion.size() ? transcript_.size() - kQuestion.size() : 0;
      return;
    }
    questionsRead_ = at + kQuestion.size();
    if (!answers_ || !cursorColourAnswer_) continue;
    const std::string answer = "\x1b]12;" + *cursorColourAnswer_ + "\x1b\\";
    [[maybe_unused]] const ssize_t written = ::write(toProgram_, answer.data(), answer.size());
  }
}

std::string PtySession::cursorColour() const {
  constexpr std::string_view kSet = "\x1b]12;";
  std::size_t at = transcript_.size();
  while ((at = transcript_.rfind(kSet, at)) != std::string::npos) {
    const std::size_t from = at + kSet.size();
    const std::size_t end = transcript_.find_first_of("\x1b\a", from);
    std::string value = transcript_.substr(from, end == std::string::npos ? end : end - from);
    if (value != "?") return value;
    if (at == 0) break;
    --at;
  }
  return cursorColourFound();
}

void PtySession::checkExit() {
  if (status_ || pid_ <= 0) return;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_ && (WIFEXITED(status) || WIFSIGNALED(status)))
    status_ = status;
}

bool PtySession::waitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    checkExit();
    if (status_) {
      pump(0ms);
      return condition();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(20ms);
  }
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return screenContains(text); }, timeout);
}

bool PtySession::waitForTextAt(int row, int column, std::string_view text,
                               std::chrono::milliseconds timeout) {
  return waitUntil([&] { return textAt(row, column, static_cast<int>(text.size())) == text; },
                   timeout);
}

Cell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  Cell out;
  if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw) == 0) return out;
  if (raw.chars[0] == 0) {
    out.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
      appendUtf8(out.text, raw.chars[i]);
  }
  out.foreground = colourIndex(raw.fg, true);
  out.background = colourIndex(raw.bg, false);
  out.bold = raw.attrs.bold;
  out.blink = raw.attrs.blink;
  out.reverse = raw.attrs.reverse;
  out.underline = raw.attrs.underline != 0;
  return out;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row, position.col};
}

std::string PtySession::textAt(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length && column + i < columns_; ++i) out += cell(row, column + i).text;
  return out;
}

std::string PtySession::rowText(int row) const {
  return textAt(row, 0, columns_);
}

bool PtySession::screenContains(std::string_view text) const {
  return find(text).has_value();
}

std::optional<std::pair<int, int>> PtySession::find(std::string_view text) const {
  for (int row = 0; row < rows_; ++row) {
    // A cell may hold several bytes: remember where each cell's bytes begin.
    std::string line;
    std::vector<std::size_t> starts;
    for (int column = 0; column < columns_; ++column) {
      starts.push_back(line.size());
      line += cell(row, column).text;
    }
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    for (int column = 0; column < columns_; ++column)
      if (starts[static_cast<std::size_t>(column)] == at) return std::pair{row, column};
  }
  return std::nullopt;
}

std::string PtySession::dump() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) out += "|" + rowText(row) + "|\n";
  return out;
}

termios PtySession::lineSettings() const {
  termios settings{};
  if (master_ >= 0) ::tcgetattr(master_, &settings);
  return settings;
}

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtySession::signal(int number) {
  ::kill(program_, number);
}

void PtySession::hangUp() {
  if (toProgram_ != master_) ::close(toProgram_);
  ::close(master_);
  master_ = toProgram_ = -1;
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  waitUntil([] { return false; }, timeout);
  if (!status_) return std::nullopt;
  readAll();
  return status_;
}

std::optional<int> PtySession::waitExitUnread(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (checkExit(); !status_ && std::chrono::steady_clock::now() < end; checkExit())
    std::this_thread::sleep_for(5ms);
  return status_;
}

void PtySession::readAll() {
  for (int quiet = 0; quiet < 5 && master_ >= 0; ++quiet) {
    const std::size_t before = transcript_.size();
    pump(20ms);
    if (transcript_.size() != before) quiet = 0;
  }
}

bool PtySession::stopped() const {
  // The state is the field after the command name, which is in parentheses.
  std::FILE* file = std::fopen(("/proc/" + std::to_string(program_) + "/stat").c_str(), "r");
  if (file == nullptr) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return close != nullptr && close[1] == ' ' && close[2] == 'T';
}

std::string PtySession::kernelWait() const {
  std::FILE* file = std::fopen(("/proc/" + std::to_string(program_) + "/wchan").c_str(), "r");
  if (file == nullptr) return "";
  char name[128] = {};
  const bool read = std::fgets(name, sizeof name, file) != nullptr;
  std::fclose(file);
  return read && std::strcmp(name, "0") != 0 ? name : "";
}

bool continueThroughBoxes(PtySession& session, int originRow, int originColumn) {
  if (!session.waitForTextAt(originRow + 15, originColumn + 29, "(C)ontinue")) return false;
  session.send("c");
  if (!session.waitForTextAt(originRow + 20, originColumn + 39, "(C)ontinue")) return false;
  session.send("c");
  return true;
}

std::optional<int> saveAndQuit(PtySession& session, char saveAnswer) {
  session.send("\x1b[21;5~");
  if (!session.waitForTextAt(11, 24, "SAVE (Y/N): ")) return std::nullopt;
  session.send(std::string(1, saveAnswer));
  if (!session.waitForTextAt(15, 28, "QUIT (Y/N): ")) return std::nullopt;
  session.send("y");
  if (!continueThroughBoxes(session)) return std::nullopt;
  return session.waitExit();
}

std::string describeStatus(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit code " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("signal ") + strsignal(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

}  // namespace e2e
