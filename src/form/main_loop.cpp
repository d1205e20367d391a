// SPDX-License-Identifier: MIT
// The main loop, the quit question and the closing sequence.
#include "form/form.h"
#include "form/yes_no_question.h"

namespace form {

int Form::RunForm() {
  for (;;) {
    if (quitRequested_) return FinishRun();
    switch (editor_.EditFields(fieldTable_, fieldCount_)) {
      case EditEnd::kClear:
        ResetForm();           // the editor draws the reset fields when it is entered again
        draft_.keepAsSaved();  // an empty form: the operator chose to lose the values
        break;
      case EditEnd::kLoad:
        LoadApplication();
        break;
      case EditEnd::kSave:
        // A successful or declined save leaves its box open under the quit box.
        if (SaveApplication()) ConfirmQuit();
        break;
    }
  }
}

void Form::ConfirmQuit() {
  toolkit_.windows.OpenWindow({.top = 14, .left = 24, .height = 5, .width = 25},
                              {.attribute = 10, .frameStyle = 4, .shadowKind = 1, .speed = 40});
  console_.setColour(14, 0);
  console_.locate(14, 25);
  console_.print("QUIT Application:");
  tellDraftTrouble(15, 25);

  quitRequested_ = askYesNo(console_, 16, 29, "QUIT");
  // Quitting leaves nothing unsaved behind: what was not saved, the operator chose to lose.
  if (quitRequested_) draft_.keepAsSaved();

  toolkit_.keyboard.Pause(0.7f);
  toolkit_.windows.CloseWindow(-1);  // the quit box
  toolkit_.windows.CloseWindow(-1);  // the save box beneath it
  toolkit_.keyboard.FlushKeys();
}

int Form::FinishRun() {
  toolkit_.windows.CloseWindow(-1);  // the form's frame
  ShowSubmissionBox();
  ShowPaymentBox();
  toolkit_.windows.CloseWindow(-1);
  toolkit_.windows.CloseWindow(-1);
  ShowCredits();
  console_.setColour(7, 0);
  console_.clearScreen();
  return 0;
}

}  // namespace form
