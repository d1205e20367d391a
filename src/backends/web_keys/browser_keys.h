// SPDX-License-Identifier: MIT
#pragma once
// Turns what a web browser reports of the keyboard into PC key presses: key events as the
// browser names them (KeyboardEvent.key and .code) and pasted text.
//
// Keys that the browser keeps for itself (Ctrl C and Ctrl V for copy and paste, Tab for moving
// the focus, F11 and F12, every combination with the Meta key, Ctrl Shift) are left to it:
// they give no PC key, so the page lets the browser act on them. So are the keys the program
// would ignore (F5, Ctrl R, Alt Left, ...): the keyboard does not take them. Where the browser
// keeps a key the form needs, Ctrl F then a digit stands in for it, as on a terminal: 1 F1,
// 5 Ctrl F5, 8 Ctrl F8, 0 Ctrl F10; any other key after Ctrl F gives character 6 and then that
// key.

#include <optional>
#include <string_view>

#include "platform/input_event.h"

namespace platform::web {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key, UTF-8: "a", "A", "F5", "ArrowUp", "Enter", ...
  std::string_view code;  // KeyboardEvent.code, the key's place on the keyboard: "KeyA", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool altGraph = false;  // AltGr held: the browser reports Ctrl and Alt, the key is text
};

// The PC key a browser key stands for; nullopt for keys the browser keeps and for keys the
// PC does not have.
std::optional<KeyPress> pcKeyOf(const BrowserKey& key);

// The keyboard of the page: browser keys in, PC keys out, with the Ctrl F prefix.
class BrowserKeyboard {
 public:
  // Whether the key was taken (the page then keeps the browser from acting on it), and the
  // PC keys it gives, which may be none while Ctrl F waits for its digit.
  struct Result {
    bool taken = false;
    InputEvents keys;
  };
  Result press(const BrowserKey& key);
  // Pasted text as typed keys: each character with a code page 437 form as that character, a
  // line break (CR LF, LF or CR) as Enter, Tab as Tab; anything else is dropped.
  InputEvents paste(std::string_view utf8);

 private:
  bool ctrlFPending_ = false;
};

}  // namespace platform::web
