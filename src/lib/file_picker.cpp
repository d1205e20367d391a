// Placeholder until the pick list lands.
#include "lib/file_picker.h"
namespace lib {
std::string FilePicker::PickFile(std::string_view) { (void)toolkit_; (void)dos_; (void)directoryError_; return {}; }
bool FilePicker::IsLegalFileName(std::string_view) { return false; }
bool FilePicker::IsDirectory(std::string&) { return false; }
void FilePicker::ChangeDirectory(std::string_view) {}
bool FilePicker::ColourDisplay() { return true; }
}  // namespace lib
