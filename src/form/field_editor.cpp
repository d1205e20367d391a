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

// The editor's key table. A key's code is its character, or for an extended key its scan
// code: the two share one range, so an extended key whose scan code equals a command
// character acts as that command.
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

std::optional<Command> CommandOf(int code) {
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

bool Accepts(int kind, int code) {
  switch (kind) {
    case 1:
      return code == ' ' || (code >= '0' && code <= '9');
    case 2:
      return code == ' ' || (code >= '-' && code <= '9');
    default:
      return true;
  }
}

bool IsSeparator(const Field& field, int position) {
  if (position < 1 || position > static_cast<int>(field.mask.size())) return false;
  const char m = field.mask[static_cast<std::size_t>(position - 1)];
  return m == '-' || m == '/';
}

bool AllSpaces(std::string_view text) {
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

  void Run(bool& loadRequested, bool& clearRequested) {
    Enter();
    while (!Step(loadRequested, clearRequested)) {
    }
    Leave();
  }

 private:
  Field& Current() { return table_[static_cast<std::size_t>(currentField_ - 1)]; }
  int Position() { return cursorColumn_ - Current().column + 1; }
  int FirstCell() { return Current().column; }
  int LastCell() { return Current().column + Current().length - 1; }

  void Enter() {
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
    GoToField(1);
  }

  void Leave() {
    for (int f = 0; f < fieldCount_; ++f) {
      std::string& value = table_[static_cast<std::size_t>(f)].value;
      std::replace(value.begin(), value.end(), '\0', ' ');
      value.erase(value.find_last_not_of(' ') + 1);
    }
    console_.setCursorVisible(false);
  }

  // One edit step; true when a finishing key ended the editing.
  bool Step(bool& loadRequested, bool& clearRequested) {
    console_.setColour(colours_.editForeground, colours_.fieldBackground);
    console_.locate(Current().row, cursorColumn_, true, insertMode_ ? kBlockStart : kUnderlineStart,
                    kShapeEnd);
    if (IsSeparator(Current(), Position())) {
      MoveRight();
      return false;
    }
    std::string key;
    while (key.empty()) key = console_.readKeyNoWait();

    int code = static_cast<unsigned char>(key.front());
    if (code >= 32 && code <= 126) {
      Type(static_cast<char>(code));
      return false;
    }
    if (code == 0) code = static_cast<unsigned char>(key.back());
    return DoCommand(code, loadRequested, clearRequested);
  }

  void Type(char ch) {
    Field& field = Current();
    if (!Accepts(field.kind, static_cast<unsigned char>(ch))) return;
    const auto at = static_cast<std::size_t>(Position() - 1);
    if (at >= field.value.size()) return;
    if (insertMode_) {
      field.value.insert(at, 1, ch);
      field.value.resize(static_cast<std::size_t>(field.length));
      WriteValue();
    } else {
      field.value[at] = ch;
      console_.print(std::string_view(&ch, 1));
    }
    MoveRight();
  }

  // Backspace first blanks the character before the cursor, then goes on as Del there.
  bool DoCommand(int code, bool& loadRequested, bool& clearRequested) {
    if (code == platform::keys::kCharBackspace && cursorColumn_ != FirstCell()) {
      Backspace();
      code = platform::keys::kScanDel;
    }
    const auto command = CommandOf(code);
    if (!command) return false;
    switch (*command) {
      case Command::kRight:
        MoveRight();
        break;
      case Command::kLeft:
        MoveLeft();
        break;
      case Command::kEnd:
        End();
        break;
      case Command::kHome:
        Home();
        break;
      case Command::kNextField:
        GoToField(currentField_ == fieldCount_ ? 1 : currentField_ + 1);
        break;
      case Command::kLastField:
        GoToField(fieldCount_);
        break;
      case Command::kPreviousField:
        GoToField(currentField_ == 1 ? fieldCount_ : currentField_ - 1);
        break;
      case Command::kFirstField:
        GoToField(1);
        break;
      case Command::kDelete:
        Delete();
        break;
      case Command::kEraseField:
        Current().value.assign(static_cast<std::size_t>(Current().length), ' ');
        cursorColumn_ = FirstCell();
        WriteValue();
        break;
      case Command::kClearAll:
        clearRequested = true;
        return true;
      case Command::kToggleInsert:
        insertMode_ = !insertMode_;
        console_.locate(Current().row, cursorColumn_, true,
                        insertMode_ ? kBlockStart : kUnderlineStart, kShapeEnd);
        break;
      case Command::kHelp:
        ShowHelp();
        break;
      case Command::kSave:
        return true;
      case Command::kLoad:
        loadRequested = true;
        return true;
    }
    return false;
  }

  void GoToField(int field) {
    currentField_ = field;
    cursorColumn_ = FirstCell();
  }

  void MoveRight() {
    if (cursorColumn_ < LastCell()) ++cursorColumn_;
  }

  void MoveLeft() {
    if (cursorColumn_ == FirstCell()) return;
    cursorColumn_ -= IsSeparator(Current(), Position() - 1) ? 2 : 1;
  }

  void End() {
    const std::string& value = Current().value;
    if (AllSpaces(value)) {
      cursorColumn_ = LastCell();
      return;
    }
    const int after = static_cast<int>(value.find_last_not_of(' ')) + 1;
    cursorColumn_ = std::min(FirstCell() + after, LastCell());
  }

  void Home() {
    const std::string& value = Current().value;
    cursorColumn_ =
        FirstCell() + (AllSpaces(value) ? 0 : static_cast<int>(value.find_first_not_of(' ')));
  }

  // Blanks the character before the cursor (the one before a separator, stepping over it).
  void Backspace() {
    Field& field = Current();
    const int p = Position();
    const int back = IsSeparator(field, p - 1) ? 2 : 1;
    cursorColumn_ -= back;
    field.value[static_cast<std::size_t>(p - back - 1)] = ' ';
    if (!field.mask.empty()) WriteValue();
  }

  // Only in a field without a mask: closes the gap under the cursor.
  void Delete() {
    Field& field = Current();
    if (!field.mask.empty()) return;
    field.value.erase(static_cast<std::size_t>(Position() - 1), 1);
    field.value.push_back(' ');
    WriteValue();
  }

  // The whole value from the field's first cell, in the colours of the step.
  void WriteValue() {
    console_.locate(Current().row, FirstCell());
    console_.print(Current().value);
  }

  void ShowHelp() {
    auto& windows = toolkit_.windows;
    windows.OpenWindow(3, 20, 16, 40, 14, 1, 2, -1);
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

void FieldEditor::EditFields(FieldTable& table, int fieldCount, bool& loadRequested,
                             bool& clearRequested) {
  EditRun(console_, toolkit_, colours_, table, fieldCount).Run(loadRequested, clearRequested);
}

}  // namespace form
