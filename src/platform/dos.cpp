// Placeholder until the DOS services land.
#include "platform/dos.h"
namespace platform {
struct Dos::Search {};
Dos::Dos(std::filesystem::path start) : current_(start.empty() ? std::filesystem::current_path() : start) {}
Dos::~Dos() = default;
int Dos::GetDrive() const { return 2; }
void Dos::SelectDrive(int) {}
void Dos::GetDirectory(int, std::string&) const {}
bool Dos::SetDirectory(std::string_view) { return false; }
void Dos::FindFirst(int, std::string_view, std::string&) {}
void Dos::FindNext(std::string&) {}
void Dos::EndSearch() {}
std::filesystem::path Dos::hostPath(std::string_view p) const { return current_ / std::string(p); }
}  // namespace platform
