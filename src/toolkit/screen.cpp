// Placeholder until the screen services land.
#include "toolkit/screen.h"
namespace toolkit {
VideoStateRecord Screen::VideoState() { return state_; }
std::uint16_t Screen::CellAddress(int row, int column) { return static_cast<std::uint16_t>(row * 160 + column * 2); }
void Screen::PutCell(std::uint16_t& offset, std::uint8_t, std::uint8_t) { offset += 2; }
void Screen::PutAttribute(std::uint16_t& offset, std::uint8_t) { offset += 1; }
void Screen::CopyCell(std::uint16_t& s, std::uint8_t*& d) { s += 2; d += 2; }
void Screen::CopyCell(const std::uint8_t*& s, std::uint16_t& d) { s += 2; d += 2; }
int Screen::PrintAt(int, int, std::string_view, int) { return 0; }
int Screen::AdapterType() { return 0x1008; }
}  // namespace toolkit
