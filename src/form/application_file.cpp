// Placeholder until the application file lands.
#include "form/form.h"
namespace form {
std::string Form::MakeFileName() const { return {}; }
void Form::SaveApplication() {}
void Form::LoadApplication() { (void)dos_; (void)picker_; (void)editor_; }
}  // namespace form
