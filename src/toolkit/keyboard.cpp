// Placeholder until the keyboard services land.
#include "toolkit/keyboard.h"
namespace toolkit {
int KeyboardServices::WaitKey() { return pc_.readKey().character; }
void KeyboardServices::FlushKeys() {}
void KeyboardServices::Delay(std::uint16_t) {}
void KeyboardServices::Pause(float) {}
void KeyboardServices::WaitForContinue() { (void)console_; }
void KeyboardServices::HideCursor() {}
}  // namespace toolkit
