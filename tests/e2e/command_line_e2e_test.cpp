// SPDX-License-Identifier: MIT
// The command line of the built program: help and version, refusals and their statuses (with
// and without a terminal, which a refusal never touches), and DIRECTORY as the place where the
// form saves and loads.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kTryHelp = "Try 'nodeapp --help' for more information.\n";

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fd);
  return text;
}

// Runs the program in `directory` with no terminal at all: standard input from /dev/null,
// standard output and error into pipes (or standard output into `outputFile`).
Finished runWithoutTerminal(const std::filesystem::path& directory,
                            std::vector<std::string> arguments, const char* outputFile = nullptr,
                            std::optional<uid_t> user = std::nullopt) {
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  char program[] = NODEAPP_BINARY;
  std::vector<char*> argv{program};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char term[] = "TERM=xterm-256color";
  char* envp[] = {term, nullptr};
  const std::string where = directory.string();

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    const int output = outputFile ? ::open(outputFile, O_WRONLY) : outPipe[1];
    if (devNull < 0 || output < 0 || ::chdir(where.c_str()) != 0) ::_exit(126);
    // Run as this user, after moving into the directory (which that user may not search).
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0))
      ::_exit(126);
    ::dup2(devNull, 0);
    ::dup2(output, 1);
    ::dup2(errPipe[1], 2);
    ::execve(program, argv.data(), envp);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Finished finished;
  finished.out = readAll(outPipe[0]);
  finished.err = readAll(errPipe[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    finished.status = WEXITSTATUS(status);
  return finished;
}

// Every line printed fits a terminal of 80 columns.
void expectWithinEightyColumns(const std::string& text) {
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 80u) << "too wide: " << text.substr(start, end - start);
}

// A directory to start in: a subdirectory "forms" and an ordinary file "notes.txt".
class CommandLineFixture {
 protected:
  CommandLineFixture() {
    std::filesystem::create_directory(start_.path() / "forms");
    start_.write("notes.txt", "not a directory\n");
  }
  testing_support::TempDir start_;
};

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // standard output; for help only its first line
  std::string err;  // standard error, exactly
  friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kUsageLine = "Usage: nodeapp [OPTION]... [DIRECTORY]\n";
const std::string kVersion = std::string("nodeapp ") + NODEAPP_VERSION + "\n";
const std::string kNoTerminal =
    "nodeapp: standard input and output must be an interactive terminal\n";

class CommandLineWithoutTerminal : public CommandLineFixture,
                                   public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineWithoutTerminal, PrintsAndExitsWithItsStatus) {
  const ArgumentsCase& c = GetParam();
  const Finished finished = runWithoutTerminal(start_.path(), c.arguments);
  EXPECT_EQ(finished.status, c.status);
  if (c.out == kUsageLine || c.out == kVersion)
    EXPECT_TRUE(finished.out.starts_with(c.out)) << finished.out;
  else
    EXPECT_EQ(finished.out, c.out);
  EXPECT_EQ(finished.err, c.err);
  expectWithinEightyColumns(finished.out);
  expectWithinEightyColumns(finished.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineWithoutTerminal,
    ::testing::Values(
        ArgumentsCase{"ShortHelp", {"-h"}, 0, kUsageLine, ""},
        ArgumentsCase{"LongHelp", {"--help"}, 0, kUsageLine, ""},
        ArgumentsCase{"AbbreviatedHelp", {"--hel"}, 0, kUsageLine, ""},
        ArgumentsCase{"HelpWithADirectory", {"forms", "--help"}, 0, kUsageLine, ""},
        ArgumentsCase{"ShortOptionsTogether", {"-hV"}, 0, kUsageLine, ""},
        ArgumentsCase{"ShortVersion", {"-V"}, 0, kVersion, ""},
        ArgumentsCase{"LongVersion", {"--version"}, 0, kVersion, ""},
        ArgumentsCase{"FirstOptionDecides", {"--version", "--bogus"}, 0, kVersion, ""},
        ArgumentsCase{"UnknownLongOption",
                      {"--bogus", "--help"},
                      2,
                      "",
                      std::string("nodeapp: unrecognized option '--bogus'\n") + kTryHelp},
        ArgumentsCase{"UnknownShortOption",
                      {"-x"},
                      2,
                      "",
                      std::string("nodeapp: invalid option -- 'x'\n") + kTryHelp},
        ArgumentsCase{
            "OptionWithAValue",
            {"--help=all"},
            2,
            "",
            std::string("nodeapp: option '--help' doesn't allow an argument\n") + kTryHelp},
        ArgumentsCase{"SecondOperand",
                      {"forms", "forms", "third"},
                      2,
                      "",
                      std::string("nodeapp: extra operand 'forms'\n") + kTryHelp},
        ArgumentsCase{"EmptyOperand",
                      {""},
                      2,
                      "",
                      std::string("nodeapp: the directory name is empty\n") + kTryHelp},
        ArgumentsCase{"MissingDirectory",
                      {"gone"},
                      2,
                      "",
                      std::string("nodeapp: no such directory: 'gone'\n") + kTryHelp},
        ArgumentsCase{"FileForDirectory",
                      {"notes.txt"},
                      2,
                      "",
                      std::string("nodeapp: not a directory: 'notes.txt'\n") + kTryHelp},
        // After "--" a word that looks like an option is the directory's name.
        ArgumentsCase{"OptionsEnded",
                      {"--", "-h"},
                      2,
                      "",
                      std::string("nodeapp: no such directory: '-h'\n") + kTryHelp},
        // What is echoed never reaches the terminal as control characters.
        ArgumentsCase{
            "ControlCharactersInTheDirectory",
            {"\x1b]0;OWNED\a\x1b[2J\x1b[31mnodir"},
            2,
            "",
            std::string("nodeapp: no such directory: '\\e]0;OWNED\\x07\\e[2J\\e[31mnodir'\n") +
                kTryHelp},
        ArgumentsCase{"ControlCharactersInAnOption",
                      {"--\x1b[2J"},
                      2,
                      "",
                      std::string("nodeapp: unrecognized option '--\\e[2J'\n") + kTryHelp},
        // A usable directory gets as far as the terminal, which is missing.
        ArgumentsCase{"GoodDirectory", {"forms"}, 2, "", kNoTerminal},
        ArgumentsCase{"NoArguments", {}, 2, "", kNoTerminal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineOutput, HelpNamesTheOperandTheOptionsTheKeysAndTheStatuses) {
  testing_support::TempDir start;
  const Finished finished = runWithoutTerminal(start.path(), {"--help"});
  ASSERT_EQ(finished.status, 0);
  for (const char* part :
       {"DIRECTORY", "-h, --help", "-V, --version", "Ctrl F10", "Ctrl F5", "Ctrl F8", "F1",
        "Ctrl F, then", ".APP", "Exit status:", "  0 ", "  1 ", "  2 ", "  129 ", "\n  --  "})
    EXPECT_NE(finished.out.find(part), std::string::npos) << part << " missing in:\n"
                                                          << finished.out;
  expectWithinEightyColumns(finished.out);
}

TEST(CommandLineOutput, AFailedWriteOfTheHelpIsAnError) {
  testing_support::TempDir start;
  const Finished finished = runWithoutTerminal(start.path(), {"--help"}, "/dev/full");
  EXPECT_EQ(finished.status, 1);
  EXPECT_TRUE(finished.err.starts_with("nodeapp: cannot write to standard output")) << finished.err;
}

// A DIRECTORY (or the current directory) that the user may not search or list is refused
// before the terminal is touched; one that may not be written is taken, with a warning. Run
// by root, the program runs as an ordinary user; the same bits are set for owner, group and
// others, so that a run by the owner meets them too.
struct AccessCase {
  const char* name;
  std::filesystem::perms perms;  // of the directory "locked", for everyone
  bool asOperand;                // named on the command line, or the working directory
  std::string err;
  friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
};

class DirectoryAccess : public ::testing::TestWithParam<AccessCase> {};

TEST_P(DirectoryAccess, IsCheckedAtStart) {
  const AccessCase& c = GetParam();
  using std::filesystem::perms;
  testing_support::TempDir scratch;
  const std::filesystem::path locked = scratch.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(scratch.path(),
                               perms::owner_all | perms::others_read | perms::others_exec);
  std::filesystem::permissions(locked, c.perms);
  const std::optional<uid_t> user =
      ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;  // nobody

  const Finished finished = c.asOperand
                                ? runWithoutTerminal(scratch.path(), {"locked"}, nullptr, user)
                                : runWithoutTerminal(locked, {}, nullptr, user);
  std::filesystem::permissions(locked, perms::owner_all);
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.out, "");
  EXPECT_EQ(finished.err, c.err);
}

constexpr auto kReadAndSearch =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
constexpr auto kWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_write;
constexpr auto kSearch = std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                         std::filesystem::perms::others_exec;
const std::string kRefusedTry = kTryHelp;

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryAccess,
    ::testing::Values(
        AccessCase{"NotSearchable", std::filesystem::perms::all & ~kSearch, true,
                   "nodeapp: cannot search directory 'locked': Permission denied\n" + kRefusedTry},
        AccessCase{"NotListable", kSearch | kWrite, true,
                   "nodeapp: cannot list directory 'locked': Permission denied\n" + kRefusedTry},
        AccessCase{"CurrentNotListable", kSearch | kWrite, false,
                   "nodeapp: cannot list the current directory: Permission denied\n" + kRefusedTry},
        // Taken, with the warning; the missing terminal then ends the run.
        AccessCase{"NotWritable", kReadAndSearch, true,
                   "nodeapp: warning: directory 'locked' may not be written, so saves will "
                   "fail\n" +
                       kNoTerminal}),
    [](const auto& info) { return std::string(info.param.name); });

// In a terminal: what is printed arrives as plain lines (the terminal turns each line break
// into CR LF); no mode is set, no screen taken, the line settings stay.
struct InTerminalCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string firstLine;
  friend void PrintTo(const InTerminalCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineInTerminal : public CommandLineFixture,
                              public ::testing::TestWithParam<InTerminalCase> {};

TEST_P(CommandLineInTerminal, WritesOnlyItsLinesAndLeavesTheTerminalAlone) {
  const InTerminalCase& c = GetParam();
  SessionOptions options;
  options.directory = start_.path();
  options.arguments = c.arguments;
  PtySession session(options);
  const auto status = session.waitExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
  EXPECT_EQ(WEXITSTATUS(*status), c.status);

  const std::string& out = session.transcript();
  EXPECT_TRUE(out.starts_with(c.firstLine + "\r\n")) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a control sequence was sent: " << out;
  EXPECT_FALSE(session.everAltScreen());
  const termios settings = session.lineSettings();
  EXPECT_TRUE(settings.c_lflag & ECHO);
  EXPECT_TRUE(settings.c_lflag & ICANON);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineInTerminal,
    ::testing::Values(
        InTerminalCase{"Help", {"--help"}, 0, "Usage: nodeapp [OPTION]... [DIRECTORY]"},
        InTerminalCase{"Version", {"-V"}, 0, "nodeapp " NODEAPP_VERSION},
        InTerminalCase{"UnknownOption", {"--bogus"}, 2, "nodeapp: unrecognized option '--bogus'"},
        InTerminalCase{"SecondOperand", {"forms", "x"}, 2, "nodeapp: extra operand 'x'"},
        InTerminalCase{"MissingDirectory", {"gone"}, 2, "nodeapp: no such directory: 'gone'"},
        InTerminalCase{
            "FileForDirectory", {"notes.txt"}, 2, "nodeapp: not a directory: 'notes.txt'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 22 lines of an application file with a name and a voice phone.
std::string applicationFile(const std::string& name, const std::string& phone) {
  std::string text = "NAME: " + name +
                     "\r\nAGE: \r\nBIRTH DATA: MM/DD/YY\r\nVOICE PHONE: " + phone +
                     "\r\nADDRESS: \r\n         \r\n\r\n";
  for (const char* label : {"BBS NAME: ", "BBS PHONE: ", "BBS SOFTWARE: ", "BBS MAP NAME: ",
                            "MAILER: ", "CRASH MAIL SUPPORT: ", "MODEM BRAND: ", "MAX BAUD: ",
                            "MNP SUPPORT: ", "HOURS: ", "SYSTEM RUNNING: ", "USERS: ",
                            "APPLY FOR HUB: ", "HUB TOVARO ADDRESS: ", "OTHER ADDRESS: "})
    text += std::string(label) + "\r\n";
  return text;
}

TEST(DirectoryOperand, TheFormSavesAndLoadsThereWhileTheProcessStaysWhereItStarted) {
  testing_support::TempDir start;
  // A file in the working directory that must not be offered, one in DIRECTORY that must.
  start.write("Zed9999.APP", applicationFile("Zed", " -   -   -"));
  start.write("forms/Bob0001.APP", applicationFile("Bob Ray", "1-555-010-0001"));

  SessionOptions options;
  options.directory = start.path();
  options.arguments = {"forms"};  // relative to the working directory
  PtySession session(options);
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();

  std::error_code error;
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(session.pid()) + "/cwd", error),
            start.path());

  // Saved into DIRECTORY.
  session.send("Ann Lee\r\r\r15550100142");
  ASSERT_TRUE(session.waitForTextAt(4, 54, "1-555-010-0142")) << session.dump();
  session.send("\x1b[21;5~");  // Ctrl F10
  ASSERT_TRUE(session.waitForTextAt(11, 24, "SAVE (Y/N): ")) << session.dump();
  session.send("y");
  ASSERT_TRUE(session.waitForTextAt(15, 28, "QUIT (Y/N): ")) << session.dump();
  session.send("n");
  // The editor is back with the form reset.
  ASSERT_TRUE(session.waitForTextAt(4, 54, " -   -   -    ")) << session.dump();
  EXPECT_TRUE(start.read("forms/Ann0142.APP").starts_with("NAME: Ann Lee\r\n"));
  EXPECT_FALSE(std::filesystem::exists(start.path() / "Ann0142.APP"));

  // The pick list offers DIRECTORY's two files, not the working directory's.
  session.send("\x1b[15;5~");  // Ctrl F5
  ASSERT_TRUE(session.waitForText("BOB0001.APP")) << session.dump();
  EXPECT_TRUE(session.screenContains("ANN0142.APP")) << session.dump();
  EXPECT_FALSE(session.screenContains("ZED9999.APP")) << session.dump();
  // Enter loads the highlighted first name.
  session.send("\r");
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Ann Lee")) << session.dump();
}

}  // namespace
}  // namespace e2e
