// SPDX-License-Identifier: MIT
// The draft of unsaved values in whole runs: written when the values change and never while
// they stand still, written at once when the run is ended from outside, gone when the
// operator chose to lose or saved the values, kept after a failed save, offered back at the
// next start, and a state directory that cannot be written told once without stopping the form.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "form/draft_place.h"
#include "form/program_parts.h"
#include "platform/backend.h"
#include "platform/pc_keys.h"
#include "support/form_script.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

using platform::KeyPress;
using platform::Time;
using testing_support::fillFields;
using testing_support::HeadlessRun;
using testing_support::operator+;
using testing_support::passOpening;
using testing_support::textAt;
namespace keys = platform::keys;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr KeyPress kCtrlF10 = keys::kCtrlF10;
constexpr int kHangUp = 129;

// The draft's lines, without their CR LF ends.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

class Drafts : public ::testing::Test {
 protected:
  // Every run of a test keeps its draft in the test's own state directory, for one directory
  // the form saves in.
  std::optional<form::DraftPlace> place() const {
    return form::DraftPlace{state.path() / "nodeapp", {"/srv/forms", ""}};
  }
  fs::path draftFile() const { return state.path() / "nodeapp" / "!srv!forms.draft"; }
  bool draftLeft() const { return fs::exists(draftFile()); }
  std::vector<std::string> draftLines() const {
    return linesOf(state.read("nodeapp/!srv!forms.draft"));
  }

  // A run that fills the form and is then ended from outside, leaving its draft.
  void leaveDraft(const std::vector<std::string>& values) {
    HeadlessRun run({}, place());
    passOpening(run);
    run.backend.type(fillFields(values));
    run.backend.endAfterScript(kHangUp);
    EXPECT_THROW(run.run(), platform::Shutdown);
    ASSERT_TRUE(draftLeft());
  }

  testing_support::TempDir state;
};

// --- Written on change, never on a still screen -------------------------------------------

struct Typing {
  std::size_t writes;
  std::size_t waits;
};

// Types "Ann Lee Cooper" at ten keys a second once the form is open, lets the form stand
// still for `still`, and is then ended from outside.
Typing typeThenStandStill(const std::optional<form::DraftPlace>& place, Time still) {
  HeadlessRun run({}, place);
  passOpening(run);
  const Time start = 300s;  // well after the opening sequence
  const std::string text = "Ann Lee Cooper";
  for (std::size_t i = 0; i < text.size(); ++i)
    run.backend.at(start + 100ms * i, {keys::character(text[i])});
  // A key that changes no value ends the still time: the cursor to the field's start.
  run.backend.at(start + 100ms * text.size() + still, {keys::kHome});
  run.backend.endAfterScript(kHangUp);
  EXPECT_THROW(run.run(), platform::Shutdown);
  return {run.program.parts().form.draft().writes(), run.backend.waits()};
}

TEST_F(Drafts, WrittenAtMostOnceASecondWhileTypingAndNeverWhileTheFormStandsStill) {
  const Typing briefly = typeThenStandStill(place(), 10s);
  const std::vector<std::string> draft = draftLines();
  testing_support::TempDir otherState;  // a fresh one: the first run's draft is left in its own
  const Typing long_ = typeThenStandStill(
      form::DraftPlace{otherState.path() / "nodeapp", {"/srv/forms", ""}}, 1000s);

  ASSERT_EQ(draft.size(), 22u);
  EXPECT_EQ(draft[0], "NAME: Ann Lee Cooper");
  // 1.4 seconds of typing: at the first key, a second later and a second after that, which
  // holds the last key; nothing was left for the end to write.
  EXPECT_EQ(briefly.writes, 3u);
  EXPECT_EQ(long_.writes, 3u);
  // Standing still a hundred times longer costs not one wake-up more.
  EXPECT_EQ(long_.waits, briefly.waits);
}

TEST_F(Drafts, NoneWhileTheFormHoldsOnlyItsFirstValues) {
  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type({keys::kDown, keys::kDown, keys::kUp});  // moving changes no value
  run.backend.endAfterScript(kHangUp);
  EXPECT_THROW(run.run(), platform::Shutdown);
  EXPECT_FALSE(draftLeft());
  EXPECT_EQ(run.program.parts().form.draft().writes(), 0u);
}

TEST_F(Drafts, TheProgramAroundTheFormIsToldOfUnsavedValuesAndOfEachStore) {
  HeadlessRun run({}, place());
  std::vector<bool> unsaved;
  std::size_t stores = 0;
  run.program.parts().form.draft().watch(
      {.stored = [&] { ++stores; }, .unsaved = [&](bool on) { unsaved.push_back(on); }});
  passOpening(run);
  run.backend.type("Ann");
  run.backend.type(keys::kCtrlF8);
  run.backend.type("Bo");
  run.backend.endAfterScript(kHangUp);
  EXPECT_THROW(run.run(), platform::Shutdown);
  EXPECT_EQ(unsaved, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(stores, 3u) << "Ann written, removed by the clear, Bo written";
}

// --- At once when the run is ended from outside -------------------------------------------

class EndedFromOutside : public Drafts, public ::testing::WithParamInterface<int> {};

TEST_P(EndedFromOutside, WritesTheDraftWithTheLastKeyInIt) {
  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type("Ann");  // written at once: the first change
  // Within the second after that write, so only the end can write it.
  run.backend.type(keys::typed(" Lee") + std::vector<KeyPress>{keys::kEnter} + keys::typed("3"));
  run.backend.endAfterScript(GetParam());
  try {
    run.run();
    ADD_FAILURE() << "the run did not end from outside";
  } catch (const platform::Shutdown& shutdown) {
    EXPECT_EQ(shutdown.exitCode, GetParam());
  }
  const std::vector<std::string> draft = draftLines();
  ASSERT_EQ(draft.size(), 22u);
  EXPECT_EQ(draft[0], "NAME: Ann Lee");
  EXPECT_EQ(draft[1], "AGE: 3");
  EXPECT_EQ(run.program.parts().form.draft().writes(), 2u);
}

// A hang-up or the end of input, SIGINT, SIGTERM, SIGQUIT.
INSTANTIATE_TEST_SUITE_P(Signals, EndedFromOutside, ::testing::Values(129, 130, 143, 131));

// --- Gone when the operator chose ---------------------------------------------------------

struct Choice {
  const char* what;
  std::vector<std::vector<KeyPress>> steps;  // after "Ann Lee" in the name field
  bool endsTheRun;                           // or the run is ended from outside after them
  bool draftKept;
  const char* draftName = "NAME: Ann Lee";  // its first line, when kept
};

void PrintTo(const Choice& c, std::ostream* os) {
  *os << c.what;
}

class Choices : public Drafts, public ::testing::WithParamInterface<Choice> {};

TEST_P(Choices, RemoveTheDraftOrKeepIt) {
  const Choice& c = GetParam();
  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type("Ann Lee");
  for (const auto& step : c.steps) run.backend.type(step);
  if (c.endsTheRun) {
    EXPECT_EQ(run.run(), 0);
  } else {
    run.backend.endAfterScript(kHangUp);
    EXPECT_THROW(run.run(), platform::Shutdown);
  }
  EXPECT_EQ(draftLeft(), c.draftKept);
  if (c.draftKept) {
    EXPECT_EQ(draftLines().at(0), c.draftName);
  }
}

const std::vector<KeyPress> kC = keys::typed("c");
INSTANTIATE_TEST_SUITE_P(
    Cases, Choices,
    ::testing::Values(
        Choice{"SavedAndGoneOn", {{kCtrlF10}, keys::typed("y"), keys::typed("n")}, false, false},
        Choice{"Cleared", {{keys::kCtrlF8}}, false, false},
        Choice{"QuitWithoutSaving",
               {{kCtrlF10}, keys::typed("n"), keys::typed("y"), kC, kC},
               true,
               false},
        Choice{"DeclinedSaveGoneOn", {{kCtrlF10}, keys::typed("n"), keys::typed("n")}, false, true},
        // The name field's "." makes a name the save refuses: the error box, then the form.
        Choice{
            "FailedSave",
            {{keys::kHome}, keys::typed("Ann.Lee"), {kCtrlF10}, keys::typed("y"), {keys::kEnter}},
            false,
            true,
            "NAME: Ann.Lee"}),
    [](const auto& info) { return std::string(info.param.what); });

// --- Offered back -------------------------------------------------------------------------

TEST_F(Drafts, OfferedAtTheNextStartAndRestoredWithY) {
  leaveDraft({"Ann Lee", "37", "121175", "15550100142"});

  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type("y");  // restore
  testing_support::saveAndQuit(run);
  ASSERT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 4u);
  const platform::ScreenPage& question = waits[2];
  EXPECT_EQ(textAt(question, 10, 21, 14), "RESTORE Draft:");
  EXPECT_EQ(textAt(question, 12, 23, 15), "RESTORE (Y/N): ");
  EXPECT_EQ(question.attribute(11, 31), 0x8F) << "Y/N blinks, as in the SAVE question";
  EXPECT_TRUE(std::regex_match(textAt(question, 14, 21, 23),
                               std::regex(R"(Draft of \d\d/\d\d/\d\d \d\d:\d\d)")))
      << textAt(question, 14, 21, 23);
  // The form behind it is the form, its fields not drawn yet.
  EXPECT_EQ(textAt(question, 2, 26, 28), "Tovaro Node Application Form");

  // Every value came back: the editor shows them, and the save writes them.
  const platform::ScreenPage& form = waits[3];
  EXPECT_EQ(textAt(form, 4, 16, 7), "Ann Lee");
  EXPECT_EQ(textAt(form, 4, 60, 2), "37");
  EXPECT_EQ(textAt(form, 5, 17, 8), "12/11/75");
  EXPECT_EQ(textAt(form, 5, 55, 14), "1-555-010-0142");
  const std::string saved = run.directory.read("Ann0142.APP");
  EXPECT_EQ(linesOf(saved).at(0), "NAME: Ann Lee");
  EXPECT_EQ(linesOf(saved).at(3), "VOICE PHONE: 1-555-010-0142");
  EXPECT_FALSE(draftLeft()) << "saved: nothing left unsaved";
}

TEST_F(Drafts, RefusedWithNTheDraftIsRemovedAndTheFormStartsEmpty) {
  leaveDraft({"Ann Lee"});

  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type("n");
  run.backend.endAfterScript(kHangUp);
  EXPECT_THROW(run.run(), platform::Shutdown);

  EXPECT_FALSE(draftLeft());
  const auto& waits = run.backend.idleScreens();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(textAt(waits[2], 12, 23, 15), "RESTORE (Y/N): ");
  // The editor over the form's first values, where the run was ended.
  EXPECT_EQ(textAt(run.backend.screen(), 4, 16, 7), "       ");
  EXPECT_EQ(run.program.parts().form.fields()[0].value, " ");
}

TEST_F(Drafts, AHangUpDuringTheQuestionKeepsTheDraft) {
  leaveDraft({"Ann Lee"});
  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.endAfterScript(kHangUp);
  EXPECT_THROW(run.run(), platform::Shutdown);
  ASSERT_TRUE(draftLeft());
  EXPECT_EQ(draftLines().at(0), "NAME: Ann Lee");
}

TEST_F(Drafts, ASecondCopyRunningForTheSameDirectoryKeepsADraftOfItsOwn) {
  HeadlessRun first({}, place());
  passOpening(first);
  first.backend.type("Ann");
  first.backend.endAfterScript(kHangUp);
  EXPECT_THROW(first.run(), platform::Shutdown);
  // `first` still runs (its program lives): its draft is neither offered nor overwritten.
  HeadlessRun second({}, place());
  passOpening(second);
  second.backend.type("Bob");
  second.backend.endAfterScript(kHangUp);
  EXPECT_THROW(second.run(), platform::Shutdown);

  EXPECT_EQ(draftLines().at(0), "NAME: Ann");
  EXPECT_EQ(linesOf(state.read("nodeapp/!srv!forms~2.draft")).at(0), "NAME: Bob");
  EXPECT_NE(textAt(second.backend.idleScreens().at(2), 10, 21, 14), "RESTORE Draft:");
}

// --- A draft that cannot be written -------------------------------------------------------

struct Unwritable {
  const char* what;
  const char* blocker;  // a path below the state directory made to stand in the draft's way
  bool isDirectory;
};

class CannotBeWritten : public Drafts, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(CannotBeWritten, IsToldOnceInTheNextQuestionAndTheFormGoesOn) {
  const Unwritable& c = GetParam();
  if (c.isDirectory)
    state.write(std::string(c.blocker) + "/file", "");
  else
    state.write(c.blocker, "a file where a directory should be");

  HeadlessRun run({}, place());
  passOpening(run);
  run.backend.type(fillFields({"Ann Lee", "", "", "15550100142"}));
  run.backend.type(kCtrlF10);
  run.backend.type("n");  // save
  run.backend.type("n");  // quit
  testing_support::saveAndQuit(run);
  ASSERT_EQ(run.run(), 0);

  const auto& waits = run.backend.idleScreens();
  ASSERT_GE(waits.size(), 8u);
  // The opening boxes, the editor at its start and filled, then the questions.
  EXPECT_EQ(textAt(waits[4], 10, 21, 17), "SAVE Application:");
  EXPECT_EQ(textAt(waits[4], 11, 21, 23), "Draft cannot be written");
  EXPECT_EQ(textAt(waits[5], 14, 25, 17), "QUIT Application:");
  EXPECT_EQ(textAt(waits[5], 15, 25, 23), std::string(23, ' ')) << "told once only";
  EXPECT_EQ(textAt(waits[7], 10, 21, 17), "SAVE Application:");
  EXPECT_EQ(textAt(waits[7], 11, 21, 23), std::string(23, ' ')) << "told once only";
  EXPECT_EQ(linesOf(run.directory.read("Ann0142.APP")).at(0), "NAME: Ann Lee")
      << "the form went on and saved";
}

INSTANTIATE_TEST_SUITE_P(Cases, CannotBeWritten,
                         ::testing::Values(Unwritable{"StateDirectoryIsAFile", "nodeapp", false},
                                           Unwritable{"DraftNameTakenByADirectory",
                                                      "nodeapp/!srv!forms.draft", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- The draft's name and directory -------------------------------------------------------

TEST(DraftPlace, TheStemWritesOutTheSaveDirectoryAndTheCaller) {
  struct Case {
    form::DraftKey key;
    int copy;
    std::string stem;
  };
  const Case cases[] = {
      {{"/home/ann/apps", ""}, 1, "!home!ann!apps"},
      {{"/srv/BBS Forms!", ""}, 1, "!srv!BBS%20Forms%21"},
      {{"/srv/forms", "Bob Smith"}, 1, "!srv!forms@Bob%20Smith"},
      {{"/srv/forms@x", ""}, 1, "!srv!forms%40x"},
      {{"/srv/forms", ""}, 2, "!srv!forms~2"},
#ifdef _WIN32
      {{"C:\\tovaro\\apps", ""}, 1, "C%3A!tovaro!apps"},
#else
      {{"/srv/a\\b", ""}, 1, "!srv!a%5Cb"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(form::draftStem(c.key, c.copy), c.stem);

  const std::string deep = "/" + std::string(300, 'd');
  const std::string stem = form::draftStem({deep, ""});
  EXPECT_LE(stem.size(), 200u);
  EXPECT_NE(stem, form::draftStem({deep + "e", ""}));
  EXPECT_NE(stem.find(std::string(100, 'd')), std::string::npos) << "its end is kept readable";
}

TEST(DraftPlace, TheStateDirectoryFromTheEnvironment) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<fs::path> directory;
    const char* localAppData = nullptr;
  };
  const Case cases[] = {
      {"/x/state", "/home/ann", fs::path("/x/state/nodeapp")},
      {nullptr, "/home/ann", fs::path("/home/ann/.local/state/nodeapp")},
      {"", "/home/ann", fs::path("/home/ann/.local/state/nodeapp")},
      {"relative", "/home/ann", fs::path("/home/ann/.local/state/nodeapp")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
#ifdef _WIN32
      {nullptr, nullptr, fs::path("C:\\Users\\ann\\AppData\\Local\\nodeapp"),
       "C:\\Users\\ann\\AppData\\Local"},
      {"/x/state", nullptr, fs::path("/x/state/nodeapp"), "C:\\Users\\ann\\AppData\\Local"},
      {nullptr, "/home/ann", fs::path("/home/ann/.local/state/nodeapp"), "relative"},
#else
      {nullptr, nullptr, std::nullopt, "C:\\Users\\ann\\AppData\\Local"},
#endif
  };
  for (const Case& c : cases) {
    const auto directory = form::stateDirectoryFrom([&](const char* name) -> const char* {
      return std::string_view(name) == "XDG_STATE_HOME" ? c.state
             : std::string_view(name) == "HOME"         ? c.home
             : std::string_view(name) == "LOCALAPPDATA" ? c.localAppData
                                                        : nullptr;
    });
    EXPECT_EQ(directory, c.directory) << (c.state ? c.state : "(unset)");
  }
}

}  // namespace
