// SPDX-License-Identifier: MIT
// The application file in whole runs: the bytes the save question writes, the replaced file
// kept, loading through the pick list, and every failure shown in the error box with nothing
// lost. The layout and the name on their own: application_lines_test, application_file_name_test.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "form/application_file_name.h"
#include "form/program_parts.h"
#include "platform/dos.h"
#include "platform/name_lock.h"
#include "platform/pc_keys.h"
#include "platform/text_file.h"
#include "support/application_prefixes.h"
#include "support/form_script.h"
#include "support/headless_run.h"

namespace {

using platform::KeyPress;
using testing_support::fillFields;
using testing_support::HeadlessRun;
using testing_support::operator+;
using testing_support::passOpening;
using testing_support::quitWithoutSaving;
using testing_support::textAt;
namespace keys = platform::keys;
namespace fs = std::filesystem;

// --- Scripts -----------------------------------------------------------------------------

const std::vector<KeyPress> kCtrlF10{keys::kCtrlF10};
const std::vector<KeyPress> kCtrlF5{keys::kCtrlF5};

// What the operator typed into the 21 fields, and the file the save question writes of it.
const std::vector<std::string> kTyped = {"John Smith",
                                         "42",
                                         "010203",
                                         "15550100123",
                                         " 12 Elm Road",
                                         "Lakeside",
                                         "The Quiet Node",
                                         "",
                                         "",
                                         "QUIETNOD",
                                         "MailPost",
                                         "YES",
                                         "Acme 9600",
                                         "9600",
                                         "NO",
                                         "24 hours",
                                         "",
                                         "150",
                                         "NO",
                                         "7:70/1",
                                         ""};

// The values the editor returns for kTyped: right-trimmed, placeholders untouched.
const std::vector<std::string> kValues = {"John Smith",
                                          "42",
                                          "01/02/03",
                                          "1-555-010-0123",
                                          " 12 Elm Road",
                                          "Lakeside",
                                          "The Quiet Node",
                                          " -   -   -",
                                          "",
                                          "QUIETNOD",
                                          "MailPost",
                                          "YES",
                                          "Acme 9600",
                                          "9600",
                                          "NO",
                                          "24 hours",
                                          "YY/MM",
                                          "150",
                                          "NO",
                                          "7:70/1",
                                          ""};

std::string crlfLines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + std::string(end);
  return out;
}

// Written out by hand from the file layout: 22 lines, CR LF after each.
const std::string kExpectedFile = crlfLines({
    "NAME: John Smith",
    "AGE: 42",
    "BIRTH DATA: 01/02/03",
    "VOICE PHONE: 1-555-010-0123",
    "ADDRESS:  12 Elm Road",
    "         Lakeside",
    "",
    "BBS NAME: The Quiet Node",
    "BBS PHONE:  -   -   -",
    "BBS SOFTWARE: ",
    "BBS MAP NAME: QUIETNOD",
    "MAILER: MailPost",
    "CRASH MAIL SUPPORT: YES",
    "MODEM BRAND: Acme 9600",
    "MAX BAUD: 9600",
    "MNP SUPPORT: NO",
    "HOURS: 24 hours",
    "SYSTEM RUNNING: YY/MM",
    "USERS: 150",
    "APPLY FOR HUB: NO",
    "HUB TOVARO ADDRESS: 7:70/1",
    "OTHER ADDRESS: ",
});

std::vector<std::string> valuesOf(const form::FieldTable& table) {
  std::vector<std::string> out;
  for (const auto& f : table) out.push_back(f.value);
  return out;
}

std::set<std::string> filesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The application files in a directory that other programs share.
std::set<std::string> applicationFilesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const std::string& name : filesIn(directory))
    if (name.ends_with(".APP")) names.insert(name);
  return names;
}

// Whether any presented frame showed "File Saved..." under the save question.
bool fileSavedShown(const HeadlessRun& run) {
  for (const auto& frame : run.backend.frames())
    if (textAt(frame.screen, 14, 25, 13) == "File Saved...") return true;
  return false;
}

// The error box's message line (the box at row 9: its message on row 11 from column 20).
std::string errorMessage(const platform::ScreenPage& screen, std::size_t length) {
  return textAt(screen, 11, 20, length);
}

// --- Saving ------------------------------------------------------------------------------

TEST(SaveApplication, YesWritesTheFileByteForByteShowsFileSavedAndResetsTheForm) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF10);
  run.backend.type("y");
  run.backend.type("n");  // stay in the form
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  EXPECT_EQ(filesIn(run.directory.path()), std::set<std::string>{"John0123.APP"});
  EXPECT_EQ(run.directory.read("John0123.APP"), kExpectedFile);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 6u);
  EXPECT_EQ(textAt(waits[4], 12, 37, 3), "Yes") << "the answer, under the quit question";
  EXPECT_TRUE(fileSavedShown(run));
  // Back in the editor, the fields show their initial values again.
  const auto& editor = waits[5];
  EXPECT_EQ(textAt(editor, 4, 16, 30), std::string(30, ' '));
  EXPECT_EQ(textAt(editor, 5, 17, 8), "MM/DD/YY");
  EXPECT_EQ(textAt(editor, 5, 55, 14), " -   -   -    ");
  EXPECT_EQ(run.program.parts().form.fields()[0].value, "");
}

TEST(SaveApplication, TheBoxAsksOverTheFormAndSaysFileSaved) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields({"Ann Lee"}));
  run.backend.type(kCtrlF10);
  run.backend.type("y");
  run.backend.type("n");  // stay in the form
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  // Waits: the two opening boxes, the editor before and after the typing, the save question.
  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 5u);
  // Rows 10 to 15, columns 20 to 44, green on black, with a solid shadow on the left and below.
  testing_support::ScreenBuilder expected(waits[3]);
  expected.fill(10, 20, 15, 44, ' ', 0x02).frame(10, 20, 15, 44, 4, 0x02);
  expected.fill(11, 19, 16, 19, ' ', 0x07).fill(16, 19, 16, 43, ' ', 0x07);
  expected.text(10, 21, "SAVE Application:", 0x0E);
  expected.text(12, 25, "SAVE (", 0x0F).text(12, 31, "Y/N", 0x8F).text(12, 34, "): ", 0x0F);
  EXPECT_SCREEN_EQ(waits[4], expected);
  // From its middle the box grows three columns a side per step: four steps of 40 units.
  const auto asked = [](const platform::ScreenPage& s) { return textAt(s, 12, 25, 6) == "SAVE ("; };
  EXPECT_EQ(testing_support::openingTime(run.backend.frames(), waits[3], asked),
            4 * 40 * platform::kShortUnit);

  // During the pause after the answer, before the quit box covers the message.
  expected.text(12, 37, "Yes", 0x0F).text(14, 25, "File Saved...", 0x0F);
  bool shown = false;
  for (const auto& frame : run.backend.frames())
    shown = shown || testing_support::SameCells(frame.screen, expected);
  EXPECT_TRUE(shown);
  EXPECT_EQ(testing_support::ticksShown(run.backend.frames(),
                                        [](const platform::ScreenPage& s) {
                                          return textAt(s, 14, 25, 13) == "File Saved...";
                                        }),
            12)
      << "the message stands for 12 ticks before the quit box opens";
}

TEST(SaveApplication, KeysTypedDuringThePauseAfterSavingDoNotAnswerTheQuitQuestion) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields({"Ann Lee"}) + kCtrlF10);
  // With the script's steps used up, the rest comes at ticks far beyond the boxes' effects:
  // the save answer, a "y" within its 12-tick pause, then the quit answer and the way out.
  run.backend.atTick(100'000, {keys::character('y')});
  run.backend.atTick(100'003, {keys::character('y')});
  run.backend.atTick(101'000, {keys::character('n')});
  run.backend.atTick(102'000, {keys::kCtrlF10});
  run.backend.atTick(103'000, {keys::character('n')});
  run.backend.atTick(104'000, {keys::character('y')});
  run.backend.atTick(105'000, {keys::character('c')});
  run.backend.atTick(106'000, {keys::character('c')});
  ASSERT_EQ(run.run(), 0);

  EXPECT_TRUE(fs::exists(run.directory.path() / "Ann9999.APP"));
  // The quit question waited for its own answer, and the form was edited once more after it.
  int quitQuestions = 0;
  for (const auto& screen : run.backend.idleScreens())
    if (textAt(screen, 14, 25, 17) == "QUIT Application:") ++quitQuestions;
  EXPECT_EQ(quitQuestions, 2);
}

TEST(SaveApplication, NoWritesNothingAndKeepsTheValues) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF10);
  run.backend.type("n");
  run.backend.type("n");
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  EXPECT_TRUE(filesIn(run.directory.path()).empty());
  EXPECT_EQ(valuesOf(run.program.parts().form.fields()), kValues);
  EXPECT_EQ(textAt(run.backend.idleScreens()[4], 12, 37, 3), "No ");
  EXPECT_FALSE(fileSavedShown(run));
}

TEST(SaveApplication, TheQuestionTakesOnlyYOrNInEitherCase) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF10);
  run.backend.type(
      {keys::kEnter, keys::kEsc, keys::character('x'), keys::alt('y'), keys::alt('n')});
  run.backend.type("Y");
  run.backend.type("N");
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 6u);
  EXPECT_EQ(textAt(waits[4], 12, 37, 3), "   ") << "still asking after the other keys";
  EXPECT_EQ(textAt(waits[5], 12, 37, 3), "Yes");
  EXPECT_EQ(run.directory.read("John0123.APP"), kExpectedFile);
}

// An applicant of `name` and `age` with an untouched phone (so saved as NAME9999.APP), and
// Ctrl F10.
std::vector<KeyPress> saveApplicant(const std::string& name, const std::string& age) {
  return fillFields({name, age}) + kCtrlF10;
}

TEST(SaveApplication, SavingOverAnApplicationKeepsTheReplacedOneAsBAK) {
  HeadlessRun run;
  passOpening(run);
  // Two applicants of the same first word: the second save takes the first one's name.
  for (const char* age : {"31", "42", "53"}) {
    run.backend.type(saveApplicant("Jane Doe", age));
    run.backend.type("y");
    run.backend.type("n");
  }
  run.backend.type(kCtrlF5);  // the one application file loads without a list
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  const auto fileOf = [](const char* age) {
    std::string bytes = crlfLines({"NAME: Jane Doe",
                                   std::string("AGE: ") + age,
                                   "BIRTH DATA: MM/DD/YY",
                                   "VOICE PHONE:  -   -   -",
                                   "ADDRESS: ",
                                   "         ",
                                   "",
                                   "BBS NAME: ",
                                   "BBS PHONE:  -   -   -",
                                   "BBS SOFTWARE: ",
                                   "BBS MAP NAME: ",
                                   "MAILER: ",
                                   "CRASH MAIL SUPPORT: ",
                                   "MODEM BRAND: ",
                                   "MAX BAUD: ",
                                   "MNP SUPPORT: ",
                                   "HOURS: ",
                                   "SYSTEM RUNNING: YY/MM",
                                   "USERS: ",
                                   "APPLY FOR HUB: ",
                                   "HUB TOVARO ADDRESS: ",
                                   "OTHER ADDRESS: "});
    return bytes;
  };
  EXPECT_EQ(filesIn(run.directory.path()), (std::set<std::string>{"Jane9999.APP", "Jane9999.BAK"}));
  EXPECT_EQ(run.directory.read("Jane9999.APP"), fileOf("53"));
  EXPECT_EQ(run.directory.read("Jane9999.BAK"), fileOf("42")) << "the one replaced last";
  // The pick list offers the application alone, not its backup.
  EXPECT_EQ(run.program.parts().form.fields()[1].value, "53");
}

// How many times the program waited with the quit question on the screen.
int quitQuestionsAsked(const HeadlessRun& run) {
  int asked = 0;
  for (const auto& screen : run.backend.idleScreens())
    if (textAt(screen, 14, 25, 17) == "QUIT Application:") ++asked;
  return asked;
}

// The editor's screen once `typed` was typed and the save and the quit questions were both
// answered "N": the form as the editor shows it again, every value kept.
platform::ScreenPage formAfterDeclinedSave(const std::vector<KeyPress>& typed) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(typed);
  run.backend.type(kCtrlF10);
  run.backend.type("n");
  run.backend.type("n");
  quitWithoutSaving(run);
  run.run();
  // Waits: the opening boxes, the editor at its start and once typed, the two questions.
  return run.backend.idleScreens().at(6);
}

// A derived name that is not a plain 8.3 name in the current directory (the whole list of
// such names: application_file_name_test).
struct RefusedCase {
  const char* what;
  std::string name;                 // typed into field 1
  std::vector<KeyPress> phoneKeys;  // typed into field 4
  std::string phone;                // field 4 as the editor returns it
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.what;
}

RefusedCase withPhone(const char* what, std::string name, std::string_view lastFour) {
  return {what, name, keys::typed("1555010" + std::string(lastFour)),
          "1-555-010-" + std::string(lastFour)};
}

class RefusedName : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedName, ShowsBadFileNameAndGoesBackToTheFormWritingNothing) {
  const RefusedCase& c = GetParam();
  HeadlessRun run;
  const fs::path outside = run.directory.path().parent_path();
  const std::set<std::string> outsideBefore = applicationFilesIn(outside);
  passOpening(run);
  run.backend.type(fillFields({c.name, "", ""}) + c.phoneKeys);
  run.backend.type(kCtrlF10);
  run.backend.type("y");
  // The error box, and a key typed before it has gone, which no field takes.
  run.backend.type({keys::kEnter, keys::character('z')});
  quitWithoutSaving(run);  // from the editor: no quit question came before
  ASSERT_EQ(run.run(), 0);

  // Waits: the opening boxes, the editor at its start and once typed, the save question, the
  // error box, the editor again.
  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 7u);
  EXPECT_EQ(errorMessage(waits[5], 13), "Bad file name");
  EXPECT_SCREEN_EQ(waits[6], formAfterDeclinedSave(fillFields({c.name, "", ""}) + c.phoneKeys));
  EXPECT_EQ(quitQuestionsAsked(run), 1) << "only the one of the way out";
  EXPECT_FALSE(fileSavedShown(run));
  EXPECT_TRUE(filesIn(run.directory.path()).empty());
  EXPECT_EQ(applicationFilesIn(outside), outsideBefore);
  EXPECT_EQ(run.program.parts().form.fields()[0].value, c.name) << "the form was kept";
  EXPECT_EQ(run.program.parts().form.fields()[3].value, c.phone) << "the form was kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedName,
                         ::testing::Values(withPhone("DotInTheName", "J.R. Smith", "0123"),
                                           withPhone("ParentDirectory", "../x", "0123"),
                                           withPhone("SlashFromThePhone", "John", "01/3"),
                                           RefusedCase{
                                               "EmptyBaseName", "", {keys::kCtrlBackspace}, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- Loading -----------------------------------------------------------------------------

TEST(LoadApplication, RoundTripRestoresEveryValueAndSavingAgainTakesTheEditedName) {
  HeadlessRun run;
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF10);
  run.backend.type("y");
  run.backend.type("n");
  run.backend.type(kCtrlF5);  // one file matches: it loads without a list
  run.backend.type(keys::typed("Mary") + kCtrlF10);
  run.backend.type("y");
  run.backend.type("y");
  run.backend.type("c");
  run.backend.type("c");
  ASSERT_EQ(run.run(), 0);

  // What the editor showed after the load.
  const auto& loaded = run.backend.idleScreens()[6];
  EXPECT_EQ(textAt(loaded, 4, 16, 30), "John Smith" + std::string(20, ' '));
  EXPECT_EQ(textAt(loaded, 6, 14, 12), " 12 Elm Road");
  EXPECT_EQ(textAt(loaded, 10, 27, 14), " -   -   -    ");
  EXPECT_EQ(textAt(loaded, 17, 30, 5), "YY/MM");

  EXPECT_EQ(filesIn(run.directory.path()), (std::set<std::string>{"John0123.APP", "Mary0123.APP"}));
  std::string expected = kExpectedFile;
  expected.replace(6, 4, "Mary");
  EXPECT_EQ(run.directory.read("Mary0123.APP"), expected);
  EXPECT_EQ(run.directory.read("John0123.APP"), kExpectedFile);
}

TEST(LoadApplication, ReplacesEveryValueAlsoWithEmptyOnesAndIgnoresLineSevenAndTheRest) {
  HeadlessRun run;
  std::vector<std::string> lines = {"NAME: Ann Lee",
                                    "AGE: ",
                                    "BIRTH DATA: ",
                                    "VOICE PHONE: 1-555-010-0199",
                                    "ADDRESS: x",
                                    "         ",
                                    "line seven is ignored",
                                    "BBS NAME: ",
                                    "BBS PHONE: ",
                                    "BBS SOFTWARE: ",
                                    "BBS MAP NAME: ",
                                    "MAILER: ",
                                    "CRASH MAIL SUPPORT: ",
                                    "MODEM BRAND: ",
                                    "MAX BAUD: ",
                                    "MNP SUPPORT: ",
                                    "HOURS: ",
                                    "SYSTEM RUNNING: ",
                                    "USERS: ",
                                    "APPLY FOR HUB: ",
                                    "HUB TOVARO ADDRESS: ",
                                    "OTHER ADDRESS: last",
                                    "a twenty-third line",
                                    "and more"};
  run.directory.write("ANN.APP", crlfLines(lines));
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF5);
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  std::vector<std::string> expected(form::kFieldCount, "");
  expected[0] = "Ann Lee";
  expected[3] = "1-555-010-0199";
  expected[4] = "x";
  expected[20] = "last";
  EXPECT_EQ(valuesOf(run.program.parts().form.fields()), expected);
}

TEST(LoadApplication, ChoosingNothingChangesNothing) {
  HeadlessRun run;
  run.directory.write("A.APP", crlfLines(std::vector<std::string>(22, "NAME: other")));
  run.directory.write("B.APP", crlfLines(std::vector<std::string>(22, "NAME: other")));
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF5);
  run.backend.type({keys::kEsc});  // the pick list
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(valuesOf(run.program.parts().form.fields()), kValues);
}

// A file as the program writes it, with these values for fields 1 and 21 and "v" plus the
// field's number for the others.
std::vector<std::string> fileLines(std::string name, std::string other) {
  const auto& kPrefixes = testing_support::kApplicationPrefixes;
  std::vector<std::string> lines;
  for (int line = 1; line <= 22; ++line) {
    const int field = line <= 6 ? line : line - 1;
    std::string value = line == 1 ? name : line == 22 ? other : "v" + std::to_string(field);
    lines.push_back(line == 7 ? "" : kPrefixes[line - 1] + value);
  }
  return lines;
}

TEST(LoadApplication, BytesOutsidePrintableAreKeptShownAsGlyphsAndWrittenBack) {
  HeadlessRun run;
  std::vector<std::string> lines = fileLines("Ann", "end");
  lines[3] = "VOICE PHONE: 1-555-010-0123";
  lines[4] = "ADDRESS: \x82t\xE9\x01Z\x7F\xFF";
  run.directory.write("X.APP", crlfLines(lines));
  passOpening(run);
  run.backend.type(kCtrlF5);
  run.backend.type(kCtrlF10);
  run.backend.type("y");
  run.backend.type("y");
  run.backend.type("c");
  run.backend.type("c");
  ASSERT_EQ(run.run(), 0);

  EXPECT_EQ(textAt(run.backend.idleScreens()[3], 6, 14, 7), "\x82t\xE9\x01Z\x7F\xFF");
  EXPECT_EQ(run.directory.read("Ann0123.APP"), crlfLines(lines));
}

// Such bytes in the name: the save writes the file under the name it derives from them, and
// the pick list offers it under that same name (not an alias), which loads it again.
TEST(SaveApplication, ANameWithBytesFrom7FhUpIsListedUnderThatVeryName) {
#ifdef _WIN32
  GTEST_SKIP() << "names are bytes on POSIX; on Windows they are Unicode, the bytes taken as CP437";
#endif
  HeadlessRun run;
  std::vector<std::string> lines = fileLines("J\x82\x7F", "end");
  lines[3] = "VOICE PHONE: 1-555-010-0123";
  run.directory.write("X.APP", crlfLines(lines));
  passOpening(run);
  run.backend.type(kCtrlF5);  // the only file: it loads at once
  run.backend.type(kCtrlF10);
  run.backend.type("y");
  run.backend.type("n");
  run.backend.type(kCtrlF5);  // two files: the list, the new one first
  run.backend.type({keys::kEnter});
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  const std::string saved =
      "J\x82\x7F"
      "0123.APP";
  EXPECT_EQ(filesIn(run.directory.path()), (std::set<std::string>{saved, "X.APP"}));
  const auto& waits = run.backend.idleScreens();
  const auto list = std::find_if(waits.begin(), waits.end(), [](const auto& screen) {
    return textAt(screen, 17, 28, 12) == "X.APP       ";
  });
  ASSERT_NE(list, waits.end()) << "no list was shown";
  EXPECT_EQ(textAt(*list, 17, 14, 12),
            "J\x82\x7F"
            "0123.APP ");
  EXPECT_EQ(run.program.parts().form.fields()[0].value, "J\x82\x7F");
}

// Files that cannot be loaded: the message, and the form as it was.
struct DamagedCase {
  const char* what;
  std::string bytes;
  std::string message;
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.what;
}

std::string withLine(std::vector<std::string> lines, std::size_t index, std::string line) {
  lines[index] = std::move(line);
  return crlfLines(lines);
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, ShowsTheMessageAndChangesNoValue) {
  HeadlessRun run;
  run.directory.write("X.APP", GetParam().bytes);
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF5);
  run.backend.type({keys::kEnter});  // the error box
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 5u);
  EXPECT_EQ(errorMessage(waits[3], GetParam().message.size()), GetParam().message);
  EXPECT_EQ(textAt(waits[4], 4, 16, 10), "John Smith") << "the editor shows the form as it was";
  EXPECT_EQ(valuesOf(run.program.parts().form.fields()), kValues);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamagedCase{"TwentyOneLines",
                    crlfLines(std::vector<std::string>(21, "NAME: a line longer than any prefix")),
                    "Input past end of file"},
        DamagedCase{"LineShorterThanItsPrefix", withLine(fileLines("Ann", "end"), 9, "BBS SOFT"),
                    "Illegal function call"},
        DamagedCase{"HugeLine", crlfLines(fileLines(std::string(8'000'000, 'x'), "end")),
                    "Input past end of file"},
        // The file as a text editor saves it in UTF-16: a NUL after every character.
        DamagedCase{"Utf16",
                    [] {
                      std::string wide;
                      for (const char c : crlfLines(fileLines("Ann", "end"))) {
                        wide += c;
                        wide += '\0';
                      }
                      return wide;
                    }(),
                    "Not an application file"}),
    [](const auto& info) { return std::string(info.param.what); });

// The bytes this process has read from files so far.
std::uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST(LoadApplication, AFileOfTwoGibibytesWithoutALineEndIsRefusedAfterALittleOfIt) {
#ifdef _WIN32
  GTEST_SKIP() << "counts the bytes read in /proc/self/io";
#endif
  if (!fs::exists("/proc/self/io")) GTEST_SKIP() << "no /proc/self/io to count the bytes read by";
  HeadlessRun run;
  fs::resize_file(run.directory.write("HUGE.APP", ""), std::uintmax_t{2} << 30);  // sparse
  passOpening(run);
  run.backend.type(fillFields(kTyped) + kCtrlF5);
  run.backend.type({keys::kEnter});  // the error box
  quitWithoutSaving(run);
  const std::uint64_t before = bytesRead();
  ASSERT_EQ(run.run(), 0);
  EXPECT_LT(bytesRead() - before, std::uint64_t{1} << 20);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 5u);
  EXPECT_EQ(errorMessage(waits[3], 22), "Input past end of file");
  EXPECT_EQ(valuesOf(run.program.parts().form.fields()), kValues);
}

#ifndef _WIN32  // file-size limits, users, forks and kills: POSIX's
// --- Saving on a file system that refuses ------------------------------------------------

// Runs in a forked child: the checks' failures go to stderr and into the exit code.
[[noreturn]] void exitWith(const std::vector<std::string>& failures) {
  for (const auto& f : failures) fprintf(stderr, "%s\n", f.c_str());
  _exit(failures.empty() ? 0 : 1);
}

// A save that fails: the message, no File Saved..., back in the editor with the form as it
// was and no quit question, and an existing file of the name as it was.
std::vector<std::string> failedSave(HeadlessRun& run, const std::string& message,
                                    const std::string& existing,
                                    std::set<std::string> otherFiles = {}) {
  passOpening(run);
  run.backend.type(fillFields(kTyped));
  run.backend.type(kCtrlF10);
  run.backend.type("y");
  run.backend.type({keys::kEnter});  // the error box
  quitWithoutSaving(run);
  std::vector<std::string> failures;
  if (run.run() != 0) failures.push_back("the run did not end with 0");
  const auto& waits = run.backend.idleScreens();
  if (waits.size() < 7) {
    failures.push_back("too few waits");
    return failures;
  }
  const std::string shown = errorMessage(waits[5], message.size());
  if (shown != message) failures.push_back("message shown: " + shown);
  if (!testing_support::SameCells(waits[6], formAfterDeclinedSave(fillFields(kTyped))))
    failures.push_back("not back in the form as it was");
  if (quitQuestionsAsked(run) != 1) failures.push_back("a quit question after the failure");
  if (fileSavedShown(run)) failures.push_back("File Saved... shown");
  if (valuesOf(run.program.parts().form.fields()) != kValues) failures.push_back("values lost");
  if (!existing.empty()) otherFiles.insert("John0123.APP");
  if (filesIn(run.directory.path()) != otherFiles) failures.push_back("files left behind");
  if (!existing.empty() && run.directory.read("John0123.APP") != existing)
    failures.push_back("the existing file changed");
  return failures;
}

// Both run in a child that ends with _exit, so each leaves the scope of its run first: the
// scratch directory is removed before the child ends.
void saveOnAFullDisk() {
  std::vector<std::string> failures;
  {
    HeadlessRun run;
    const std::string existing = "an older application\r\n";
    run.directory.write("John0123.APP", existing);
    const rlimit limit{100, 100};  // bytes: less than the file needs
    setrlimit(RLIMIT_FSIZE, &limit);
    failures = failedSave(run, "Disk full", existing);
  }
  exitWith(failures);
}

void saveInAReadOnlyDirectory() {
  constexpr uid_t kNobody = 65534;
  std::vector<std::string> failures;
  {
    HeadlessRun run;
    using fs::perms;
    // Root writes where it likes: the directory goes to an ordinary user, who then runs the
    // save. As its owner, that user can still make it writable again to remove it.
    if (geteuid() == 0 && chown(run.directory.path().c_str(), kNobody, kNobody) != 0)
      exitWith({"cannot hand the directory over"});
    fs::permissions(run.directory.path(), perms::owner_read | perms::owner_exec |
                                              perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
      exitWith({"cannot drop root"});
    failures = failedSave(run, "Permission denied", "");
  }
  exitWith(failures);
}

void saveBesideADirectoryOfTheBackupsName() {
  std::vector<std::string> failures;
  {
    HeadlessRun run;
    const std::string existing = "an older application\r\n";
    run.directory.write("John0123.APP", existing);
    fs::create_directory(run.directory.path() / "John0123.BAK");
    failures = failedSave(run, "Path/File access error", existing, {"John0123.BAK"});
    fs::remove(run.directory.path() / "John0123.BAK");
  }
  exitWith(failures);
}

// Another copy holds the lock of the name past the time limit: the save says so, never
// "File Saved...", and the form and the file stay as they were.
TEST(SaveApplication, ASaveThatCannotHaveTheLockOfItsNameKeepsTheFormAndSaysSo) {
  HeadlessRun run;
  const std::string existing = "an older application\r\n";
  run.directory.write("John0123.APP", existing);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const platform::NameLock lock(run.directory.path() / "John0123.APP",
                                  std::chrono::milliseconds(0));
    [[maybe_unused]] const ssize_t n = ::write(ready[1], lock.error() == 0 ? "+" : "-", 1);
    for (;;) ::pause();
  }
  char held = 0;
  const bool holding = ::read(ready[0], &held, 1) == 1 && held == '+';
  ::close(ready[0]);
  ::close(ready[1]);
  std::vector<std::string> failures;
  if (holding)
    failures = failedSave(run, "File in use by another save", existing, {".JOHN0123.APP.lock"});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ASSERT_TRUE(holding);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST(SaveApplicationDeathTest, DiskFullKeepsTheFormAndTheExistingFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(saveOnAFullDisk(), ::testing::ExitedWithCode(0), "");
}

TEST(SaveApplicationDeathTest, ReadOnlyDirectoryKeepsTheForm) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(saveInAReadOnlyDirectory(), ::testing::ExitedWithCode(0), "");
}

TEST(SaveApplicationDeathTest, ABackupThatCannotBeMadeKeepsTheFormAndTheExistingFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(saveBesideADirectoryOfTheBackupsName(), ::testing::ExitedWithCode(0), "");
}

// --- Saves cut short ---------------------------------------------------------------------

// A save of `name` in a forked child, stopped between making its temporary file and putting
// it in place. kill() ends it there; so does the end of the test, whatever became of it.
class CutShortSave {
 public:
  CutShortSave(const fs::path& directory, const std::string& name) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      try {
        platform::Dos dos(directory);
        platform::TextFileWriter file(dos, name, form::backupFileName(name));
        file.writeLine("NAME: half written");
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
        for (;;) ::pause();
      } catch (...) {
        ::_exit(1);
      }
    }
    ::close(ready[1]);
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
  }
  ~CutShortSave() { kill(); }
  CutShortSave(const CutShortSave&) = delete;
  CutShortSave& operator=(const CutShortSave&) = delete;

  void kill() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
};

TEST(SaveApplication, TheNextSaveOfANameRemovesWhatSavesCutShortLeftOfIt) {
  HeadlessRun run;
  const fs::path directory = run.directory.path();
  const std::string first = crlfLines(fileLines("Jane Doe", "first"));
  run.directory.write("Jane9999.APP", first);
  // Three saves under way at once (none takes another's file for stale), and one of another
  // name; then all are killed.
  std::list<CutShortSave> saves;
  for (int i = 0; i < 3; ++i) saves.emplace_back(directory, "Jane9999.APP");
  saves.emplace_back(directory, "Mary9999.APP");
  std::set<std::string> temporaries = filesIn(directory);
  temporaries.erase("Jane9999.APP");
  ASSERT_EQ(temporaries.size(), 4u);
  for (CutShortSave& save : saves) save.kill();
  EXPECT_EQ(run.directory.read("Jane9999.APP"), first);

  passOpening(run);
  run.backend.type(saveApplicant("Jane Doe", "42"));
  run.backend.type("y");
  run.backend.type("n");
  quitWithoutSaving(run);
  ASSERT_EQ(run.run(), 0);

  std::set<std::string> left = filesIn(directory);
  std::erase_if(left, [](const std::string& name) { return name.starts_with(".Mary9999.APP."); });
  EXPECT_EQ(left, (std::set<std::string>{"Jane9999.APP", "Jane9999.BAK"}));
  EXPECT_EQ(run.directory.read("Jane9999.BAK"), first);
  EXPECT_EQ(filesIn(directory).size(), 3u) << "the other name's temporary file is not touched";
}

#else

TEST(SaveApplication, ASaveThatCannotHaveTheLockOfItsNameKeepsTheFormAndSaysSo) {
  GTEST_SKIP() << "holds the lock in a forked process";
}
TEST(SaveApplicationDeathTest, DiskFullKeepsTheFormAndTheExistingFile) {
  GTEST_SKIP() << "fills the disk with a file-size limit (setrlimit)";
}
TEST(SaveApplicationDeathTest, ReadOnlyDirectoryKeepsTheForm) {
  GTEST_SKIP() << "needs a directory's permission bits and a second user";
}
TEST(SaveApplicationDeathTest, ABackupThatCannotBeMadeKeepsTheFormAndTheExistingFile) {
  GTEST_SKIP() << "runs the save in a forked child";
}
TEST(SaveApplication, TheNextSaveOfANameRemovesWhatSavesCutShortLeftOfIt) {
  GTEST_SKIP() << "cuts saves short by killing forked processes";
}

#endif

}  // namespace
