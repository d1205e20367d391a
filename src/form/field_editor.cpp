// SPDX-License-Identifier: MIT
#include "form/field_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "form/fallback_keys.h"
#include "platform/pc_keys.h"

namespace form {
namespace {

// What a key does in the editor.
enum class Command {
  kRight,
  kLeft,
  kEnd,
  kHome,
  kNextField,
  kLastField,
  kPreviousField,
  kFirstField,
  kDelete,
  kEraseField,
  kClearAll,
  kToggleInsert,
  kHelp,
  kSave,
  kLoad,
};

// The editor's code for a key: its character, or for an extended key its scan code. The
// two share one range, so an extended key whose scan code equals a command character acts
// as that command (scan code 19, Alt R, is Ctrl S: Left). That is the editor's given rule,
// and the one place a key becomes a number.
int editorCode(platform::KeyPress key) {
  return key.extended() ? key.scanCode : key.character;
}

// The editor's key table, by editor code.
struct Binding {
  int code;
  Command command;
};
constexpr Binding kBindings[] = {
    {platform::keys::kScanRight, Command::kRight},
    {platform::keys::controlCode('D'), Command::kRight},
    {platform::keys::kScanLeft, Command::kLeft},
    {platform::keys::controlCode('S'), Command::kLeft},
    {platform::keys::kScanEnd, Command::kEnd},
    {platform::keys::kScanHome, Command::kHome},
    {platform::keys::kScanDown, Command::kNextField},
    {platform::keys::controlCode('X'), Command::kNextField},
    {platform::keys::kCharEnter, Command::kNextField},
    {platform::keys::kScanPgDn, Command::kLastField},
    {platform::keys::kScanUp, Command::kPreviousField},
    {platform::keys::controlCode('E'), Command::kPreviousField},
    {platform::keys::kScanPgUp, Command::kFirstField},
    {platform::keys::kScanDel, Command::kDelete},
    {platform::keys::kCharCtrlBackspace, Command::kEraseField},
    {platform::keys::kCtrlF8.scanCode, Command::kClearAll},
    {platform::keys::kScanIns, Command::kToggleInsert},
    {platform::keys::kF1.scanCode, Command::kHelp},
    {platform::keys::kCtrlF10.scanCode, Command::kSave},
    {platform::keys::kCtrlF5.scanCode, Command::kLoad},
};

std::optional<Command> commandOf(int code) {
  for (const Binding& binding : kBindings) {
    if (binding.code == code) return binding.command;
  }
  return std::nullopt;
}

// Cursor shapes, as first and last scan line of the cell.
constexpr int kUnderlineStart = 6;
constexpr int kBlockStart = 0;
constexpr int kShapeEnd = 7;
// The entry drawing's foreground; editing uses the form's EditForeground.
constexpr int kEntryForeground = 7;

// Whether the field's kind takes the character: 1 digits and blanks, 2 also - . /, any other
// kind everything.
bool accepts(const Field& field, unsigned char code) {
  switch (field.kind) {
    case 1:
      return code == ' ' || (code >= '0' && code <= '9');
    case 2:
      return code == ' ' || (code >= '-' && code <= '9');
    default:
      return true;
  }
}

bool isSeparator(const Field& field, int position) {
  if (position < 1 || position > static_cast<int>(field.mask.size())) return false;
  const char m = field.mask[static_cast<std::size_t>(position - 1)];
  return m == '-' || m == '/';
}

bool allSpaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// One call of EditFields: the state that lives only as long as the call.
class EditRun {
 public:
  EditRun(platform::Console& console, toolkit::Toolkit& toolkit, const ColourSettings& colours,
          FieldTable& table, int fieldCount)
      : console_(console),
        toolkit_(toolkit),
        colours_(colours),
        table_(table),
        fieldCount_(fieldCount) {}

  EditEnd run() {
    enter();
    std::optional<EditEnd> end;
    while (!end) end = step();
    leave();
    return *end;
  }

 private:
  Field& current() { return table_[static_cast<std::size_t>(currentField_ - 1)]; }
  int position() { return cursorColumn_ - current().column + 1; }
  int firstCell() { return current().column; }
  int lastCell() { return current().column + current().length - 1; }

  void enter() {
    console_.setCursorVisible(false);
    insertMode_ = false;
    console_.locate(console_.row(), console_.column(), false, kUnderlineStart, kShapeEnd);
    for (int f = 0; f < fieldCount_; ++f) {
      Field& field = table_[static_cast<std::size_t>(f)];
      field.value.resize(static_cast<std::size_t>(std::max<int>(field.length, 0)), ' ');
    }
    // Every cell is placed and written on its own.
    for (int f = 0; f < fieldCount_; ++f) {
      const Field& field = table_[static_cast<std::size_t>(f)];
      for (int p = 1; p <= field.length; ++p) {
        console_.setColour(kEntryForeground, colours_.fieldBackground);
        console_.locate(field.row, field.column + p - 1);
        console_.print(std::string_view(field.value).substr(static_cast<std::size_t>(p - 1), 1));
      }
    }
    goToField(1);
  }

  void leave() {
    for (int f = 0; f < fieldCount_; ++f) {
      std::string& value = table_[static_cast<std::size_t>(f)].value;
      std::replace(value.begin(), value.end(), '\0', ' ');
      value.erase(value.find_last_not_of(' ') + 1);
    }
    console_.setCursorVisible(false);
  }

  // One edit step; how the editing ended when a finishing key came.
  std::optional<EditEnd> step() {
    console_.setColour(colours_.editForeground, colours_.fieldBackground);
    console_.locate(current().row, cursorColumn_, true, insertMode_ ? kBlockStart : kUnderlineStart,
                    kShapeEnd);
    if (isSeparator(current(), position())) {
      moveRight();
      return std::nullopt;
    }
    const platform::KeyPress key = console_.readKey();
    if (key.character >= 32 && key.character <= 126) {
      type(static_cast<char>(key.character));
      return std::nullopt;
    }
    return doCommand(editorCode(key));
  }

  void type(char ch) {
    Field& field = current();
    if (!accepts(field, static_cast<unsigned char>(ch))) return;
    const auto at = static_cast<std::size_t>(position() - 1);
    if (at >= field.value.size()) return;
    if (insertMode_) {
      field.value.insert(at, 1, ch);
      field.value.resize(static_cast<std::size_t>(field.length));
      writeValue();
    } else {
      field.value[at] = ch;
      console_.print(std::string_view(&ch, 1));
    }
    moveRight();
  }

  // Backspace first blanks the character before the cursor, then goes on as Del there.
  std::optional<EditEnd> doCommand(int code) {
    if (code == platform::keys::kCharBackspace && cursorColumn_ != firstCell()) {
      backspace();
      code = platform::keys::kScanDel;
    }
    const auto command = commandOf(code);
    if (!command) return std::nullopt;
    switch (*command) {
      case Command::kRight:
        moveRight();
        break;
      case Command::kLeft:
        moveLeft();
        break;
      case Command::kEnd:
        end();
        break;
      case Command::kHome:
        home();
        break;
      case Command::kNextField:
        goToField(currentField_ == fieldCount_ ? 1 : currentField_ + 1);
        break;
      case Command::kLastField:
        goToField(fieldCount_);
        break;
      case Command::kPreviousField:
        goToField(currentField_ == 1 ? fieldCount_ : currentField_ - 1);
        break;
      case Command::kFirstField:
        goToField(1);
        break;
      case Command::kDelete:
        closeGap();
        break;
      case Command::kEraseField:
        current().value.assign(static_cast<std::size_t>(current().length), ' ');
        cursorColumn_ = firstCell();
        writeValue();
        break;
      case Command::kClearAll:
        return EditEnd::kClear;
      case Command::kToggleInsert:
        insertMode_ = !insertMode_;
        console_.locate(current().row, cursorColumn_, true,
                        insertMode_ ? kBlockStart : kUnderlineStart, kShapeEnd);
        break;
      case Command::kHelp:
        showHelp();
        break;
      case Command::kSave:
        return EditEnd::kSave;
      case Command::kLoad:
        return EditEnd::kLoad;
    }
    return std::nullopt;
  }

  void goToField(int field) {
    currentField_ = field;
    cursorColumn_ = firstCell();
  }

  void moveRight() {
    if (cursorColumn_ < lastCell()) ++cursorColumn_;
  }

  void moveLeft() {
    if (cursorColumn_ == firstCell()) return;
    cursorColumn_ -= isSeparator(current(), position() - 1) ? 2 : 1;
  }

  void end() {
    const std::string& value = current().value;
    if (allSpaces(value)) {
      cursorColumn_ = lastCell();
      return;
    }
    const int after = static_cast<int>(value.find_last_not_of(' ')) + 1;
    cursorColumn_ = std::min(firstCell() + after, lastCell());
  }

  void home() {
    const std::string& value = current().value;
    cursorColumn_ =
        firstCell() + (allSpaces(value) ? 0 : static_cast<int>(value.find_first_not_of(' ')));
  }

  // Blanks the character before the cursor (the one before a separator, stepping over it).
  void backspace() {
    Field& field = current();
    const int p = position();
    const int back = isSeparator(field, p - 1) ? 2 : 1;
    cursorColumn_ -= back;
    field.value[static_cast<std::size_t>(p - back - 1)] = ' ';
    if (!field.mask.empty()) writeValue();
  }

  // Only in a field without a mask: closes the gap under the cursor.
  void closeGap() {
    Field& field = current();
    if (!field.mask.empty()) return;
    field.value.erase(static_cast<std::size_t>(position() - 1), 1);
    field.value.push_back(' ');
    writeValue();
  }

  // The whole value from the field's first cell, in the colours of the step.
  void writeValue() {
    console_.locate(current().row, firstCell());
    console_.print(current().value);
  }

  void showHelp() {
    auto& windows = toolkit_.windows;
    windows.OpenWindow({.top = 3, .left = 20, .height = 16, .width = 40},
                       {.attribute = 14, .frameStyle = 1, .shadowKind = 2, .speed = -1});
    console_.setColour(15, 0);
    console_.locate(4, 22);
    console_.print("KEYBOARD HELP");
    console_.setForeground(7);
    struct Line {
      int row;
      std::string_view text;
    };
    static constexpr Line kLines[] = {
        {6, "PgUp/PgDn - first/last field"},  {7, "Home/End - Begin/End of field"},
        {8, "Arrow Up/Dn - Prev/Next field"}, {9, "Insert - Toggle insert/overtype"},
        {11, "Ctrl Backspace - Erase field"}, {12, "Ctrl F8 - Clear all fields"},
        {13, "Ctrl F5 - Load application"},   {14, "Ctrl F10 - quit/save"},
    };
    for (const Line& line : kLines) {
      console_.locate(line.row, 22);
      console_.print(line.text);
    }
    // For terminals that cannot send F1 or the Ctrl F-keys.
    console_.locate(16, 22);
    console_.print(fallbackHelpLine());
    console_.setForeground(30);
    console_.locate(18, 35);
    console_.print("(C)ontinue");
    console_.setCursorVisible(false);
    toolkit_.keyboard.WaitForContinue();
    windows.CloseWindow(-1);
  }

  platform::Console& console_;
  toolkit::Toolkit& toolkit_;
  const ColourSettings& colours_;
  FieldTable& table_;
  const int fieldCount_;

  int currentField_ = 1;
  int cursorColumn_ = 0;
  bool insertMode_ = false;
};

}  // namespace

EditEnd FieldEditor::EditFields(FieldTable& table, int fieldCount) {
  return EditRun(console_, toolkit_, colours_, table, fieldCount).run();
}

}  // namespace form
