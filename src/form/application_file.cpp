// The application file: its name, the save question that writes it and the load command that
// reads one back. A failed file operation is shown in the error box and costs the operator
// nothing: a failed save keeps the form, a failed load changes no value, an existing file is
// replaced whole or not at all.

#include <array>
#include <string>
#include <string_view>

#include "form/form.h"
#include "form/yes_no_question.h"
#include "platform/file_error.h"
#include "platform/mouse_driver.h"
#include "platform/text_file.h"

namespace form {
namespace {

constexpr std::string_view kSecondAddressPrefix = "         ";  // as wide as "ADDRESS: "
constexpr std::size_t kSecondAddressField = 5;  // 0-based: field 6, under the address
constexpr std::string_view kBadFileName = "Bad file name";

// The prefix of the file line that carries field `index` (0-based): fields 1 to 5 carry
// labels 1 to 5, field 6 nine blanks, fields 7 to 21 labels 6 to 20.
std::string_view LinePrefix(const FileLabelTable& labels, std::size_t index) {
  if (index < kSecondAddressField) return labels[index];
  if (index == kSecondAddressField) return kSecondAddressPrefix;
  return labels[index - 1];
}

// A name the file may be created under: a legal 8.3 name with a base name, one dot, no
// wildcard and no path, so that it can only name a file in the current directory.
bool IsSafeFileName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  if (name.find_first_of("*?") != std::string_view::npos) return false;
  return lib::FilePicker::IsLegalFileName(name);
}

// Shows a failed file operation's message in the error box, as the pick list shows its own.
void ShowFileError(toolkit::Toolkit& toolkit, platform::MouseDriver& mouse,
                   std::string_view message) {
  const int mousePresent = mouse.Reset();
  toolkit.errors.MessageBox(9, message, 0, mousePresent);
}

}  // namespace

std::string Form::MakeFileName() const {
  // The name up to its first blank, at most four characters.
  const std::string& name = fieldTable_[0].value;
  std::string prefix;
  for (std::size_t i = 0; i < 4 && i < name.size() && name[i] != ' '; ++i) prefix += name[i];

  // The last four characters of the voice phone; an untouched phone field gives "9999".
  const std::string& phone = fieldTable_[3].value;
  std::string tail = phone.size() <= 4 ? phone : phone.substr(phone.size() - 4);
  if (tail == "   -") tail = "9999";

  return prefix + tail + ".APP";
}

void Form::SaveApplication() {
  const std::string fileName = MakeFileName();

  toolkit_.windows.OpenWindow(10, 20, 6, 25, 2, 4, 1, 40);
  console_.setColour(14, 0);
  console_.locate(10, 21);
  console_.print("SAVE Application:");

  if (AskYesNo(console_, 12, 25, "SAVE")) {
    try {
      if (!IsSafeFileName(fileName)) throw platform::FileError(std::string(kBadFileName));
      platform::TextFileWriter file(dos_, fileName);
      for (std::size_t i = 0; i < fieldTable_.size(); ++i) {
        if (i == kSecondAddressField + 1) file.writeLine("");  // line 7 stays empty
        std::string line(LinePrefix(fileLabels_, i));
        line += fieldTable_[i].value;
        file.writeLine(line);
      }
      file.close();

      console_.setColour(15, 0);
      console_.locate(14, 25);
      console_.printLine("File Saved...");
      ResetForm();
    } catch (const platform::FileError& error) {
      // The form keeps its values; the quit question follows as usual.
      ShowFileError(toolkit_, mouse_, error.what());
    }
  }

  toolkit_.keyboard.Pause(0.7f);
  toolkit_.keyboard.FlushKeys();
}

void Form::LoadApplication() {
  std::string path = picker_.PickFile("*.app");
  if (path.empty()) return;
  // The pick list fills the name out with blanks; they are not part of the file's name.
  path.erase(path.find_last_not_of(' ') + 1);

  try {
    platform::TextFileReader file(dos_, path);
    // Every line is read before any value changes, so a damaged file changes nothing.
    std::array<std::string, kFieldCount> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i == kSecondAddressField + 1) file.readLine();  // line 7 is ignored
      const std::string line = file.readLine();
      // Prefixes are dropped by their length only; a line shorter than its prefix cannot
      // carry a value.
      const std::size_t prefixLength = LinePrefix(fileLabels_, i).size();
      if (line.size() < prefixLength) throw platform::FileError("Illegal function call");
      values[i] = line.substr(prefixLength);
    }
    file.close();
    for (std::size_t i = 0; i < values.size() && i < fieldTable_.size(); ++i)
      fieldTable_[i].value = std::move(values[i]);
  } catch (const platform::FileError& error) {
    ShowFileError(toolkit_, mouse_, error.what());
  }
}

}  // namespace form
