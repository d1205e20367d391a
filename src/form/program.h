// SPDX-License-Identifier: MIT
#pragma once
// The whole program on one emulated PC: what main runs on the terminal and the tests run on
// the headless backend.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "form/draft_keeper.h"
#include "form/draft_place.h"
#include "platform/backend.h"

namespace form {

struct ProgramParts;

class Program {
 public:
  // `startDirectory`: the current directory of drive C: (the process's when empty).
  // `drafts`: where the draft of unsaved values is kept; without it there is none.
  explicit Program(platform::Backend& backend, std::filesystem::path startDirectory = {},
                   const std::optional<DraftPlace>& drafts = std::nullopt);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program to its end and returns its exit code. The closing sequence ends on a
  // cleared screen that no wait shows: it is shown here, so that a terminal without an
  // alternate screen is left blank rather than with the last box on it. A run ended from
  // outside (a signal, a hang-up, the end of input) or by an error writes the draft of what
  // was typed first, the last key included.
  int run();

  // A door's settings, given before the run: the caller's name, and every application kept.
  void setCallerName(std::string_view name);
  void keepEveryApplication();
  DraftKeeper& draft();

  // The PC and the form, for the form's own tests (form/program_parts.h).
  ProgramParts& parts() { return *parts_; }

 private:
  std::unique_ptr<ProgramParts> parts_;
};

}  // namespace form
