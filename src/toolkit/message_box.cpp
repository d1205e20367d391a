// Placeholder until the message box lands.
#include "toolkit/message_box.h"
namespace toolkit {
int ErrorBox::MessageBox(int, std::string_view, int, int) { (void)screen_; (void)keyboard_; return 0; }
}  // namespace toolkit
