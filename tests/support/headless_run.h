// SPDX-License-Identifier: MIT
#pragma once
// The whole program on the headless backend, with a scratch directory as its current
// directory.

#include <filesystem>
#include <optional>

#include "backends/headless/headless_backend.h"
#include "form/program.h"
#include "support/temp_dir.h"

namespace testing_support {

class HeadlessRun {
 public:
  // `drafts`: where the run keeps its draft of unsaved values; without it, none.
  explicit HeadlessRun(platform::headless::HeadlessOptions options = {},
                       const std::optional<form::DraftPlace>& drafts = std::nullopt);

  // Runs the program to its end; its exit code.
  int run() { return program.run(); }

  TempDir directory;
  platform::headless::HeadlessBackend backend;
  form::Program program;
};

}  // namespace testing_support
