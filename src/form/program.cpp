// SPDX-License-Identifier: MIT
#include "form/program.h"

#include "form/program_parts.h"

namespace form {

Program::Program(platform::Backend& backend, std::filesystem::path startDirectory,
                 const std::optional<DraftPlace>& drafts)
    : parts_(std::make_unique<ProgramParts>(backend, std::move(startDirectory))) {
  if (drafts) parts_->form.keepDrafts(*drafts);
  parts_->pc.setWaitTask(&parts_->form.draft());
}

Program::~Program() {
  parts_->pc.setWaitTask(nullptr);
}

int Program::run() {
  try {
    const int code = parts_->form.run();
    parts_->pc.present();
    return code;
  } catch (...) {
    parts_->form.draft().writeNow();
    throw;
  }
}

void Program::setCallerName(std::string_view name) {
  parts_->form.setCallerName(name);
}

void Program::keepEveryApplication() {
  parts_->form.keepEveryApplication();
}

DraftKeeper& Program::draft() {
  return parts_->form.draft();
}

}  // namespace form
