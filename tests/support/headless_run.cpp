// SPDX-License-Identifier: MIT
#include "support/headless_run.h"

#include <utility>

#include "form/fallback_keys.h"

namespace testing_support {

namespace {

// The program's own chords, as main gives them to the terminal backend.
platform::headless::HeadlessOptions withProgramChords(platform::headless::HeadlessOptions options) {
  options.chords = form::fallbackChords();
  return options;
}

}  // namespace

HeadlessRun::HeadlessRun(platform::headless::HeadlessOptions options,
                         const std::optional<form::DraftPlace>& drafts)
    : backend(withProgramChords(std::move(options))), program(backend, directory.path(), drafts) {}

}  // namespace testing_support
