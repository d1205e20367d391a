// SPDX-License-Identifier: MIT
// The main loop, the quit question and the closing sequence.
#include "form/form.h"
#include "form/yes_no_question.h"

namespace form {

int Form::RunForm() {
  for (;;) {
    if (quitRequested_) return FinishRun();
    bool loadRequested = false;
    bool clearRequested = false;
    editor_.EditFields(fieldTable_, fieldCount_, loadRequested, clearRequested);
    if (clearRequested) {
      ResetForm();           // the editor draws the reset fields when it is entered again
      draft_.keepAsSaved();  // an empty form: the operator chose to lose the values
    } else if (loadRequested) {
      LoadApplication();
    } else {
      // A successful or declined save leaves its box open under the quit box.
      if (SaveApplication()) ConfirmQuit();
    }
  }
}

void Form::ConfirmQuit() {
  toolkit_.windows.OpenWindow(14, 24, 5, 25, 10, 4, 1, 40);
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
