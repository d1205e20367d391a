// SPDX-License-Identifier: MIT
#include <algorithm>

#include "form/form.h"

namespace form {

Form::Form(platform::Console& console, toolkit::Toolkit& toolkit, platform::Dos& dos,
           platform::MouseDriver& mouse)
    : console_(console),
      toolkit_(toolkit),
      dos_(dos),
      mouse_(mouse),
      picker_(toolkit, dos, mouse),
      editor_(console, toolkit, colours_) {}

int Form::run() {
  StartUp();
  return RunForm();
}

void Form::StartUp() {
  // Colour settings and the field count.
  colours_ = ColourSettings{7, 1, 15};
  fieldCount_ = kFieldCount;
  // The tables: every number 0, every text empty, until ResetForm fills them.
  fieldTable_.assign(static_cast<std::size_t>(fieldCount_), Field{});
  fileLabels_ = buildFileLabels();
  // A blue screen.
  console_.locate(1, 1);
  console_.setColour(0, 1);
  console_.clearScreen();
  // The opening sequence; its two boxes are closed again before the form opens.
  ShowIntro();
  ShowSubmissionBox();
  ShowPaymentBox();
  toolkit_.windows.CloseWindow(-1);
  toolkit_.windows.CloseWindow(-1);
  // The form's frame, title, labels and key hints; the fields' first values, or a draft's.
  drawForm();
  ResetForm();
  offerDraft();
  quitRequested_ = false;
}

void Form::drawForm() {
  toolkit_.windows.OpenWindow({.top = 2, .left = 3, .height = 22, .width = 75},
                              {.attribute = 3, .frameStyle = 2, .shadowKind = 2, .speed = -1});

  console_.setColour(11, 4);
  console_.locate(2, 26);
  console_.printLine("Tovaro Node Application Form");

  console_.setColour(colours_.labelColour, 8);
  const auto& labels = screenLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    console_.locate(labels[i].row, labels[i].column);
    console_.print(labels[i].text);
    // The YES/NO hints stand after the labels of fields 12, 15 and 19 (labels 11, 14, 18).
    struct Hint {
      std::size_t label;
      int row, column;
    };
    static constexpr Hint kHints[] = {{10, 13, 59}, {13, 15, 58}, {17, 19, 39}};
    for (const Hint& hint : kHints) {
      if (hint.label != i) continue;
      console_.setForeground(7);
      console_.locate(hint.row, hint.column);
      console_.print("YES/NO");
      console_.setForeground(colours_.labelColour);
    }
  }

  console_.setForeground(14);
  console_.locate(2, 5);
  console_.print(" F1 for help ");
  console_.locate(23, 53);
  console_.print(" Ctrl F10 to quit/save ");
}

void Form::ResetForm() {
  resetFields(fieldTable_);
  if (callerName_.empty() || fieldTable_.empty()) return;
  Field& name = fieldTable_[0];
  name.value = callerName_.substr(0, static_cast<std::size_t>(std::max<int>(name.length, 0)));
}

void Form::setCallerName(std::string_view name) {
  callerName_.clear();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F && byte != 0xFF) callerName_ += c;
  }
  const std::size_t first = callerName_.find_first_not_of(' ');
  callerName_.erase(0, first == std::string::npos ? callerName_.size() : first);
}

}  // namespace form
