// SPDX-License-Identifier: MIT
#pragma once
// The whole program on one emulated PC: what main runs on the terminal and the tests run on
// the headless backend.

#include <filesystem>
#include <optional>

#include "form/draft_place.h"
#include "form/form.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace form {

struct Program {
  // `startDirectory`: the current directory of drive C: (the process's when empty).
  // `drafts`: where the draft of unsaved values is kept; without it there is none.
  explicit Program(platform::Backend& backend, std::filesystem::path startDirectory = {},
                   const std::optional<DraftPlace>& drafts = std::nullopt)
      : pc(backend),
        console(pc),
        toolkit(pc, console),
        dos(std::move(startDirectory), [&backend] { backend.checkShutdown(); }),
        form(console, toolkit, dos, pc.mouse()) {
    if (drafts) form.keepDrafts(*drafts);
    pc.setWaitTask(&form.draft());
  }
  ~Program() { pc.setWaitTask(nullptr); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program to its end and returns its exit code. The closing sequence ends on a
  // cleared screen that no wait shows: it is shown here, so that a terminal without an
  // alternate screen is left blank rather than with the last box on it. A run ended from
  // outside (a signal, a hang-up, the end of input) or by an error writes the draft of what
  // was typed first, the last key included.
  int run() {
    try {
      const int code = form.run();
      pc.present();
      return code;
    } catch (...) {
      form.draft().writeNow();
      throw;
    }
  }

  platform::Pc pc;
  platform::Console console;
  toolkit::Toolkit toolkit;
  platform::Dos dos;
  Form form;
};

}  // namespace form
