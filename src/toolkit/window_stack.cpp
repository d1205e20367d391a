// Placeholder until the window stack lands.
#include "toolkit/window_stack.h"
namespace toolkit {
int WindowStack::OpenWindow(int, int, int, int, int, int, int, int) { return 0; }
int WindowStack::CloseWindow(int) { return 1; }
void WindowStack::ExplodeClear(int, int, int, int, int, int) {}
void WindowStack::ShortDelay(std::uint16_t) { (void)screen_; }
}  // namespace toolkit
