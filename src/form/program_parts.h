// SPDX-License-Identifier: MIT
#pragma once
// What a Program is made of: the emulated PC and the form on it. The form's own files and its
// tests reach into it; the program's callers see only form/program.h.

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

struct ProgramParts {
  ProgramParts(platform::Backend& backend, std::filesystem::path startDirectory)
      : pc(backend),
        console(pc),
        toolkit(pc, console),
        dos(std::move(startDirectory), [&backend] { backend.checkShutdown(); }),
        form(console, toolkit, dos, pc.mouse()) {}

  platform::Pc pc;
  platform::Console console;
  toolkit::Toolkit toolkit;
  platform::Dos dos;
  Form form;
};

}  // namespace form
