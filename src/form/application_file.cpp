// SPDX-License-Identifier: MIT
// The save question that writes the application file and the load command that reads one
// back. A failed file operation is shown in the error box and costs the operator nothing: a
// failed save goes back to the form with every value kept, a failed load changes no value, an
// existing file is replaced whole or not at all and kept as NAME.BAK.

#include <string>
#include <string_view>

#include "form/application_file_name.h"
#include "form/application_lines.h"
#include "form/form.h"
#include "form/yes_no_question.h"
#include "platform/file_error.h"
#include "platform/mouse_driver.h"
#include "platform/text_file.h"

namespace form {
namespace {

// Shows a failed file operation's message in the error box, as the pick list shows its own.
void showFileError(toolkit::Toolkit& toolkit, platform::MouseDriver& mouse,
                   std::string_view message) {
  const int mousePresent = mouse.reset();
  toolkit.errorBox.MessageBox(9, message, 0, mousePresent);
}

ApplicationValues valuesOf(const FieldTable& table) {
  ApplicationValues values;
  for (std::size_t i = 0; i < values.size() && i < table.size(); ++i) values[i] = table[i].value;
  return values;
}

}  // namespace

std::string Form::MakeFileName() const {
  return form::MakeFileName(fieldTable_[0].value, fieldTable_[3].value);
}

std::string Form::saveUnderFreeName(const std::string& name) {
  constexpr int kMostNumbers = 999;
  const ApplicationLines lines = ToLines(fileLabels_, valuesOf(fieldTable_));
  for (int number = 0; number <= kMostNumbers; ++number) {
    std::string candidate = number == 0 ? name : numberedFileName(name, number);
    platform::TextFileWriter file(dos_, candidate);
    for (const std::string& line : lines) file.writeLine(line);
    if (file.closeAsNew()) return candidate;
  }
  throw platform::FileError("Too many files of this name");
}

bool Form::SaveApplication() {
  const std::string fileName = MakeFileName();

  toolkit_.windows.OpenWindow({.top = 10, .left = 20, .height = 6, .width = 25},
                              {.attribute = 2, .frameStyle = 4, .shadowKind = 1, .speed = 40});
  console_.setColour(14, 0);
  console_.locate(10, 21);
  console_.print("SAVE Application:");
  tellDraftTrouble(11, 21);

  if (askYesNo(console_, 12, 25, "SAVE")) {
    std::string savedAs = fileName;
    try {
      if (!isSafeFileName(fileName)) throw platform::FileError("Bad file name");
      if (keepEveryApplication_) {
        savedAs = saveUnderFreeName(fileName);
      } else {
        platform::TextFileWriter file(dos_, fileName, backupFileName(fileName));
        for (const std::string& line : ToLines(fileLabels_, valuesOf(fieldTable_)))
          file.writeLine(line);
        file.close();
      }
    } catch (const platform::FileError& error) {
      // Nothing was written: back to the form with every value as it was.
      showFileError(toolkit_, mouse_, error.what());
      toolkit_.windows.CloseWindow(-1);
      toolkit_.keyboard.FlushKeys();
      return false;
    }
    console_.setColour(15, 0);
    if (savedAs == fileName) {
      console_.locate(14, 25);
      console_.printLine("File Saved...");
    } else {
      // Another caller's application has the name: this one went under another.
      console_.locate(14, 22);
      console_.printLine("Saved as " + savedAs);
    }
    ResetForm();
    draft_.keepAsSaved();
  }

  toolkit_.keyboard.Pause(0.7f);
  toolkit_.keyboard.FlushKeys();
  return true;
}

void Form::LoadApplication() {
  std::string path = picker_.PickFile("*.app");
  if (path.empty()) return;
  // The pick list fills the name out with blanks; they are not part of the file's name.
  path.erase(path.find_last_not_of(' ') + 1);

  try {
    platform::TextFileReader file(dos_, path, kApplicationReadLimit);
    // Every line is read before any value changes, so a damaged file changes nothing.
    LinesRead read = readApplication(fileLabels_, file);
    file.close();
    if (!read.values) throw platform::FileError(read.error);
    for (std::size_t i = 0; i < read.values->size() && i < fieldTable_.size(); ++i)
      fieldTable_[i].value = std::move((*read.values)[i]);
    // The values are those of a file now; the ones they replaced, the operator chose to lose.
    draft_.keepAsSaved();
  } catch (const platform::FileError& error) {
    showFileError(toolkit_, mouse_, error.what());
  }
}

}  // namespace form
