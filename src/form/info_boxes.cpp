// Placeholder until the opening and closing boxes land.
#include "form/form.h"
namespace form {
void Form::ShowIntro() {}
void Form::ShowSubmissionBox() {}
void Form::ShowPaymentBox() {}
void Form::ShowCredits() {}
}  // namespace form
