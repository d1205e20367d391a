// SPDX-License-Identifier: MIT
// The question that offers back a draft a run before left, and the word that a draft could
// not be written.

#include <ctime>
#include <string>

#include "form/form.h"
#include "form/yes_no_question.h"

namespace form {

namespace {

// "Draft of MM/DD/YY HH:MM", local time, the form's own way of writing a date; it fills the
// box's width exactly.
std::string draftDate(std::time_t written) {
  std::tm local{};
  if (written == 0 || localtime_r(&written, &local) == nullptr) return {};
  char text[32];
  if (std::strftime(text, sizeof text, "Draft of %m/%d/%y %H:%M", &local) == 0) return {};
  return text;
}

}  // namespace

void Form::offerDraft() {
  const std::optional<DraftKeeper::Left> left = draft_.leftBehind();
  draft_.arm();
  if (!left) return;

  // The look of the SAVE question, in its place.
  toolkit_.windows.OpenWindow({.top = 10, .left = 20, .height = 6, .width = 25},
                              {.attribute = 2, .frameStyle = 4, .shadowKind = 1, .speed = 40});
  console_.setColour(14, 0);
  console_.locate(10, 21);
  console_.print("RESTORE Draft:");
  const std::string date = draftDate(left->written);
  if (!date.empty()) {
    console_.setColour(15, 0);
    console_.locate(14, 21);
    console_.print(date);
  }

  if (askYesNo(console_, 12, 23, "RESTORE")) {
    for (std::size_t i = 0; i < left->values.size() && i < fieldTable_.size(); ++i)
      fieldTable_[i].value = left->values[i];
    draft_.matchesFile();
  } else {
    draft_.keepAsSaved();
  }

  toolkit_.keyboard.Pause(0.7f);
  toolkit_.windows.CloseWindow(-1);
  toolkit_.keyboard.FlushKeys();
}

void Form::tellDraftTrouble(int row, int column) {
  if (!draft_.takeTrouble()) return;
  console_.setColour(12, 0);
  console_.locate(row, column);
  console_.print("Draft cannot be written");
  console_.setColour(14, 0);
}

}  // namespace form
