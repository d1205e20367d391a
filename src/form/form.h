// SPDX-License-Identifier: MIT
#pragma once
// The application form: its tables and colour settings, start-up, the main loop and its
// commands, the application file, and the opening and closing boxes.

#include <string>
#include <string_view>

#include "form/draft_keeper.h"
#include "form/draft_place.h"
#include "form/field_editor.h"
#include "form/field_table.h"
#include "pick_list/file_picker.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/mouse_driver.h"
#include "toolkit/toolkit.h"

namespace form {

class Form {
 public:
  Form(platform::Console& console, toolkit::Toolkit& toolkit, platform::Dos& dos,
       platform::MouseDriver& mouse);

  // The whole run: StartUp, then the main loop until the operator quits and the closing
  // sequence has been shown. Returns the exit code.
  int run();
  // The start: the tables, the opening sequence, the form drawn and reset (and a draft
  // offered). The main loop comes next.
  void StartUp();

  // --- Tables (start_up.cpp) ---
  // Puts every field back to its first value; "Your Name" then holds the caller's name, where
  // one was given.
  void ResetForm();
  // A door's caller, by the name the board knows (its code page 437 bytes): "Your Name" starts
  // out as that name whenever the form is empty. Characters a field cannot hold are left out.
  void setCallerName(std::string_view name);
  // For many callers saving in one directory (a door on several nodes): a save never replaces
  // an application; where the name is taken, the first free numbered name of the same form is
  // used, and the save box says which.
  void keepEveryApplication() { keepEveryApplication_ = true; }

  // --- Main loop (main_loop.cpp) ---
  int RunForm();
  void ConfirmQuit();
  int FinishRun();

  // --- Application file (application_file.cpp) ---
  std::string MakeFileName() const;
  // Asks whether to save and saves on "Y"; its box stays open for the quit question, and the
  // result is true. After a failed save the box is closed again and the result is false: the
  // form goes on with every value kept.
  bool SaveApplication();
  void LoadApplication();

  // --- The draft of unsaved values (draft_question.cpp) ---
  // Keeps drafts in `place` from the start of the run on; without a call there are none.
  void keepDrafts(const DraftPlace& place) { draft_.open(place); }
  // Asks whether to put back the values of a draft a run before left, and does as answered.
  void offerDraft();
  DraftKeeper& draft() { return draft_; }

  // --- Opening and closing sequence (info_boxes.cpp) ---
  void ShowIntro();
  void ShowSubmissionBox();
  void ShowPaymentBox();
  void ShowCredits();

  // --- State, for the tests ---
  FieldTable& fields() { return fieldTable_; }
  const ColourSettings& colours() const { return colours_; }
  int fieldCount() const { return fieldCount_; }
  bool quitRequested() const { return quitRequested_; }

 private:
  // Draws the form's frame, title, labels and key hints.
  void drawForm();
  // Inside a question's box: that the draft could not be written, the first time only.
  void tellDraftTrouble(int row, int column);

  platform::Console& console_;
  toolkit::Toolkit& toolkit_;
  platform::Dos& dos_;
  platform::MouseDriver& mouse_;
  pick_list::FilePicker picker_;
  ColourSettings colours_;
  FieldEditor editor_;
  FieldTable fieldTable_;
  FileLabelTable fileLabels_;
  DraftKeeper draft_{fieldTable_, fileLabels_};
  int fieldCount_ = 0;
  bool quitRequested_ = false;
  std::string callerName_;
  bool keepEveryApplication_ = false;
  // Writes the application under `name` or, where that is taken, the first free numbered
  // name; the name it went under.
  std::string saveUnderFreeName(const std::string& name);
};

}  // namespace form
