// Placeholder until the main loop lands: waits for a key and ends.
#include "form/form.h"
namespace form {
int Form::RunForm() {
  console_.readKeyNoWait();
  return FinishRun();
}
void Form::ConfirmQuit() {}
int Form::FinishRun() {
  toolkit_.windows.CloseWindow(-1);
  console_.setColour(7, 0);
  console_.clearScreen();
  return 0;
}
}  // namespace form
