// SPDX-License-Identifier: MIT
// Telnet's commands taken out of a caller's bytes however the reads split them, Enter as one
// CR, and FF doubled on the way out.

#include "backends/terminal_wire/telnet_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::terminal::telnetEscape;
using platform::terminal::TelnetInput;
using namespace std::string_literals;

TEST(TelnetStream, TakesCommandsOutOfTheCallersBytesWhereverTheReadsSplit) {
  // Inputs that hold a NUL carry the s suffix, since a plain literal would end there when turned
  // into a std::string. Some literals are broken before an a or b, which the hex escape in front
  // would otherwise swallow as another digit.
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "Anne", "Anne"},
      {"options agreed",
       "\xff\xfb\x01\xff\xfd\x03"
       "a\xff\xfc\x22"
       "b",
       "ab"},
      {"window size suboption", "x\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0y"s, "xy"},
      {"IAC doubled inside a suboption", "\xff\xfa\x18\xff\xff\x01\xff\xf0z", "z"},
      {"a doubled IAC is FF", "\xff\xff", "\xff"},
      {"two-byte commands", "\xff\xf1q\xff\xf6", "q"},
      {"Enter as CR NUL", "a\r\0b"s, "a\rb"},
      {"Enter as CR LF", "a\r\nb", "a\rb"},
      {"CR alone", "a\rb", "a\rb"},
      {"two Enters", "\r\n\r\n", "\r\r"},
      {"a lone LF stays", "a\nb", "a\nb"},
      {"PgUp", "\x1b[V", "\x1b[V"},
  };
  // Each case runs through two fresh filters, one given the input in a single call, the other a
  // byte per call. Both must give the same text, so a filter has to remember a half-read command,
  // suboption or CR between calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetInput whole;
    EXPECT_EQ(whole.filter(c.in), c.out);
    TelnetInput bytewise;
    std::string out;
    for (const char byte : c.in) out += bytewise.filter(std::string_view(&byte, 1));
    EXPECT_EQ(out, c.out);
  }
}

// The window size a terminal reports (NAWS) is kept, a doubled IAC in it read as FF; other
// suboptions and a malformed one report none.
TEST(TelnetStream, KeepsTheWindowSizeTheTerminalReports) {
  using Size = TelnetInput::WindowSize;
  // A size is two bytes each for columns and rows, high byte first: 00 84 00 2b is 132 by 43. In
  // the 255 case the ff ff counts as one byte, leaving 00 ff 00 30, or 255 by 48.
  const struct {
    const char* what;
    std::string in;
    std::optional<Size> size;
  } cases[] = {
      {"80x25", "\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"s, Size{80, 25}},
      {"255 columns, IAC doubled", "\xff\xfa\x1f\x00\xff\xff\x00\x30\xff\xf0"s, Size{255, 48}},
      {"132x43 after keys", "ab\xff\xfa\x1f\x00\x84\x00\x2b\xff\xf0"s, Size{132, 43}},
      {"terminal type, not a size", "\xff\xfa\x18\x00xterm\xff\xf0"s, std::nullopt},
      {"too short", "\xff\xfa\x1f\x00\x50\xff\xf0"s, std::nullopt},
      {"zero rows", "\xff\xfa\x1f\x00\x50\x00\x00\xff\xf0"s, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetInput bytewise;
    for (const char byte : c.in) bytewise.filter(std::string_view(&byte, 1));
    EXPECT_EQ(bytewise.takeWindowSize(), c.size);
    EXPECT_EQ(bytewise.takeWindowSize(), std::nullopt) << "taken once";
  }
}

TEST(TelnetStream, DoublesFfOnTheWayOut) {
  EXPECT_EQ(telnetEscape("\x1b[0m\xc9\xcd\xbb"), "\x1b[0m\xc9\xcd\xbb");
  EXPECT_EQ(telnetEscape("a\xff"
                         "b\xff\xff"),
            "a\xff\xff"
            "b\xff\xff\xff\xff");
  // The round trip: ff 01 ff goes out as ff ff 01 ff ff, and the input side folds each pair back
  // into one byte.
  TelnetInput back;
  EXPECT_EQ(back.filter(telnetEscape("\xff\x01\xff")), "\xff\x01\xff");
}

}  // namespace
