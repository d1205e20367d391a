// SPDX-License-Identifier: MIT
#include "backends/terminal_keys/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Readable failure messages: "0;59" for an extended key, "13/28" for an ordinary one.
void PrintTo(const KeyPress& key, std::ostream* os) {
  // Both fields hold eight-bit values, which a stream would print as characters, so int{} turns
  // them into numbers first. A zero character is the mark of an extended key, which is then known
  // by its scan code alone.
  if (key.character == 0) {
    *os << "0;" << int{key.scanCode};
  } else {
    *os << int{key.character} << "/" << int{key.scanCode};
  }
}
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to stand in the
// namespace of the types they print. Moved into the unnamed namespace below, they would no longer
// be found and failures would show a generic dump.
void PrintTo(const MouseReport& report, std::ostream* os) {
  *os << "mouse(" << report.column << "," << report.row << " buttons " << report.buttons << ")";
}

}  // namespace platform

namespace {

using namespace std::chrono_literals;
using platform::InputEvent;
using platform::InputEvents;
using platform::KeyPress;
using platform::MouseReport;
using platform::Time;
using platform::terminal::applyConsoleModifiers;
using platform::terminal::kEscTimeout;
using platform::terminal::KeyDecoder;
using platform::terminal::kMaxHeldBytes;
using platform::terminal::kPasteIdleTimeout;
using platform::terminal::TerminalReplies;
using platform::terminal::TerminalReply;

// The decoder is told the time with each call and the tests pass made-up times, so no test sleeps.
// Deadlines are written as offsets from this point.
constexpr Time kStart = 1s;

// An extended key has character 0; the int parameter spares the tables below a cast for each scan
// code.
constexpr KeyPress ext(int scan) {
  return KeyPress{0, static_cast<std::uint8_t>(scan)};
}
// Characters go up to 255 here, for example 201 in the code page 437 test, so they are passed as
// int and narrowed to an unsigned byte. A signed char could not hold them.
constexpr KeyPress chr(int character, int scan) {
  return KeyPress{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}

// The PC keys used throughout, written out as the PC keyboard gives them.
constexpr KeyPress kF1 = ext(59), kCtrlF5 = ext(98), kCtrlF8 = ext(101), kCtrlF10 = ext(103);
constexpr KeyPress kIns = ext(82), kDel = ext(83), kHome = ext(71), kEnd = ext(79);
constexpr KeyPress kPgUp = ext(73), kPgDn = ext(81);
constexpr KeyPress kUp = ext(72), kDown = ext(80), kRight = ext(77), kLeft = ext(75);
constexpr KeyPress kBackspace = chr(8, 14), kCtrlBackspace = chr(127, 14);
constexpr KeyPress kEnter = chr(13, 28), kEsc = chr(27, 1), kTab = chr(9, 15);
// Character 6 is also the prefix in kChords, so a decoder built with those chords holds this key
// back until the next key shows whether the two form a chord.
constexpr KeyPress kCtrlF = chr(6, 33);

// The chords the decoder is given: Ctrl F, then a digit.
const platform::KeyChords kChords{
    .prefix = 6, .chords = {{'1', kF1}, {'5', kCtrlF5}, {'8', kCtrlF8}, {'0', kCtrlF10}}};

// An ordinary character key, with the main keyboard's scan code.
KeyPress typed(char c) {
  // Scan codes of the main keyboard for the few characters the tests type.
  switch (c) {
    // The scan code names the physical key, so 'a' and 'A' share 30. Extended, Alt and Ctrl forms
    // are built with ext() or chr() instead.
    case 'a':
      return chr('a', 30);
    case 'A':
      return chr('A', 30);
    case 'b':
      return chr('b', 48);
    case 'c':
      return chr('c', 46);
    case 'd':
      return chr('d', 32);
    case 'e':
      return chr('e', 18);
    case 'f':
      return chr('f', 33);
    case 'g':
      return chr('g', 34);
    case 'x':
      return chr('x', 45);
    case 'z':
      return chr('z', 44);
    case '[':
      return chr('[', 0x1A);
    case '0':
      return chr('0', 11);
    case '5':
      return chr('5', 6);
    case ' ':
      return chr(' ', 57);
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs;
    // FAIL would return without one. The empty key then makes the comparison fail as well, so a
    // character missing from the table cannot slip through.
    default:
      ADD_FAILURE() << "no scan code in the test for " << c;
      return {};
  }
}

// Everything the bytes give, read at once, with any held byte left to time out.
InputEvents decode(std::string_view bytes, bool utf8 = true) {
  // Each call has a decoder of its own, so neither held bytes, paste mode, mouse buttons nor a
  // waiting chord prefix carry over from one case to the next.
  KeyDecoder decoder(utf8, kChords);
  InputEvents events = decoder.feed(bytes, kStart);
  // One hour is past the decoder's deadlines, so a lone Esc comes out here and an unfinished
  // sequence is dropped. A waiting Ctrl F has no deadline and would not come out, so a case must
  // not end on one.
  InputEvents late = decoder.expire(kStart + 1h);
  events.insert(events.end(), late.begin(), late.end());
  return events;
}

// Builds the expected events from keys alone. Mouse reports are events of another type, so the
// tests that expect them write out InputEvents themselves.
InputEvents keys(std::initializer_list<KeyPress> list) {
  return InputEvents(list.begin(), list.end());
}

// The loop variable is unsigned because a negative char would be widened with its sign and C3
// would print as FFFFFFC3. Four bytes of buffer hold two digits, the space and the terminating
// zero.
std::string hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// The first two fields only label a failure. The bytes are a view of a string literal, which
// outlives the table; a view made from a literal this way ends at the first zero byte, so a case
// cannot contain one.
struct KeyCase {
  const char* terminal;
  const char* key;
  std::string_view bytes;
  InputEvents expected;
};

// The expectation does not stop at a mismatch, so one run reports each case that fails, with its
// label and its bytes in hex.
void expectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.expected)
        << c.terminal << ": " << c.key << " sent as " << hex(c.bytes);
  }
}

// --- The keys the form needs, as each terminal sends them ------------------------------------

TEST(KeyDecoderTerminals, TheFormsKeysArriveFromEveryCommonTerminal) {
  // Two cases need the timeout in decode(): a bare Esc, and Esc with a capital O, which could
  // still become an SS3 key such as Home until time runs out and it counts as Alt O. Alt 8 is
  // written as two literals because a hex escape takes in as many hex digits as follow, so "\x1b8"
  // would be a single escape.
  expectCases({
      {"xterm, tmux, screen", "F1", "\x1bOP", keys({kF1})},
      {"Linux console", "F1", "\x1b[[A", keys({kF1})},
      {"xterm, tmux, screen", "Ctrl F5", "\x1b[15;5~", keys({kCtrlF5})},
      {"xterm, tmux, screen", "Ctrl F8", "\x1b[19;5~", keys({kCtrlF8})},
      {"xterm, tmux, screen", "Ctrl F10", "\x1b[21;5~", keys({kCtrlF10})},
      {"all", "Ins", "\x1b[2~", keys({kIns})},
      {"all", "Del", "\x1b[3~", keys({kDel})},
      {"xterm", "Home", "\x1b[H", keys({kHome})},
      {"xterm keypad mode", "Home", "\x1bOH", keys({kHome})},
      {"tmux, screen, console", "Home", "\x1b[1~", keys({kHome})},
      {"xterm", "End", "\x1b[F", keys({kEnd})},
      {"xterm keypad mode", "End", "\x1bOF", keys({kEnd})},
      {"tmux, screen, console", "End", "\x1b[4~", keys({kEnd})},
      {"all", "PgUp", "\x1b[5~", keys({kPgUp})},
      {"all", "PgDn", "\x1b[6~", keys({kPgDn})},
      {"all", "Up", "\x1b[A", keys({kUp})},
      {"all", "Down", "\x1b[B", keys({kDown})},
      {"all", "Right", "\x1b[C", keys({kRight})},
      {"all", "Left", "\x1b[D", keys({kLeft})},
      {"xterm keypad mode", "Up", "\x1bOA", keys({kUp})},
      {"xterm keypad mode", "Down", "\x1bOB", keys({kDown})},
      {"xterm keypad mode", "Right", "\x1bOC", keys({kRight})},
      {"xterm keypad mode", "Left", "\x1bOD", keys({kLeft})},
      {"all", "Backspace", "\x7f", keys({kBackspace})},
      {"xterm, screen, console", "Ctrl Backspace", "\x08", keys({kCtrlBackspace})},
      {"tmux extended keys", "Ctrl Backspace", "\x1b[127;5u", keys({kCtrlBackspace})},
      {"all", "Enter", "\r", keys({kEnter})},
      {"Ctrl J", "Enter", "\n", keys({kEnter})},
      {"all", "Esc", "\x1b", keys({kEsc})},
      {"all", "Tab", "\t", keys({kTab})},
      {"all", "Ctrl D", "\x04", keys({chr(4, 32)})},
      {"all", "Ctrl E", "\x05", keys({chr(5, 18)})},
      {"all", "Ctrl S", "\x13", keys({chr(19, 31)})},
      {"all", "Ctrl X", "\x18", keys({chr(24, 45)})},
      {"tmux, console, xterm metaSendsEscape", "Alt R", "\x1br", keys({ext(19)})},
      {"tmux, console, xterm metaSendsEscape", "Alt O", "\x1bo", keys({ext(24)})},
      {"tmux", "Alt Shift O", "\x1bO", keys({ext(24)})},
      {"tmux, console, xterm metaSendsEscape", "Alt 8",
       "\x1b"
       "8",
       keys({ext(127)})},
      // xterm's default 8-bit form is taken for the character it is, never guessed as Alt.
      {"xterm, screen", "Alt R (8-bit)", "\xc3\xb2", keys({chr(149, 0)})},
      {"xterm, screen", "Alt O (8-bit)", "\xc3\xaf", keys({chr(139, 0)})},
      {"xterm, screen", "Alt 8 (8-bit, no CP437 form)", "\xc2\xb8", {}},
  });
}

// The terminal's erase character decides which of 08 and 7F is Backspace; only the lone
// bytes change, never the sequences that name Backspace with its modifiers.
TEST(KeyDecoderTerminals, TheEraseCharacterIsBackspaceAndTheOtherByteCtrlBackspace) {
  // The rows with 0x00 and 0x15 show that an erase character other than 08 leaves the usual
  // reading in place: 7F is Backspace and 08 is Ctrl Backspace. With 08 the two bytes trade
  // places, while CSI 127 u stays Backspace and CSI 127;5 u stays Ctrl Backspace.
  const struct {
    unsigned char erase;
    std::string_view bytes;
    InputEvents expected;
  } cases[] = {
      {0x7F, "\x7f", keys({kBackspace})},
      {0x7F, "\x08", keys({kCtrlBackspace})},
      {0x08, "\x08", keys({kBackspace})},
      {0x08, "\x7f", keys({kCtrlBackspace})},
      {0x08,
       "\x08\x08"
       "a\x7f",
       keys({kBackspace, kBackspace, typed('a'), kCtrlBackspace})},
      {0x08, "\x1b[127;5u", keys({kCtrlBackspace})},
      {0x08, "\x1b[127u", keys({kBackspace})},
      {0x08, "\x1b[200~a\x08\x7f\x1b[201~", keys({typed('a')})},  // pasted: dropped
      {0x00, "\x08", keys({kCtrlBackspace})},                     // no erase character set
      {0x15, "\x7f", keys({kBackspace})},
  };
  // No expire() is needed, since none of these inputs ends in the middle of a sequence. The erase
  // character has to be set before the bytes are fed, as they are decoded during feed().
  for (const auto& c : cases) {
    KeyDecoder decoder(true, kChords);
    decoder.setEraseCharacter(c.erase);
    EXPECT_EQ(decoder.feed(c.bytes, kStart), c.expected)
        << "erase " << int{c.erase} << ", sent " << hex(c.bytes);
  }
}

// The keys SyncTERM sends, as its CTerm manual lists them ("Sequences sent by SyncTERM"), with
// the terminal's answer to the device-attributes query first: from then on 08 is Backspace and
// 7F Delete, whatever the pty's erase character says.
TEST(KeyDecoderTerminals, SyncTermsKeysAsTheCtermManualListsThem) {
  constexpr std::string_view kCtermAnswer = "\x1b[=67;84;101;114;109;1;332c";
  // clang-format off
  std::vector<std::pair<std::string, KeyPress>> sent = {
      {"\x1b[D", kLeft},
      {"\x1b[C", kRight},
      {"\x1b[A", kUp},
      {"\x1b[B", kDown},
      {"\x1b[H", kHome},
      {"\x1b[K", kEnd},
      {"\x7f", kDel},
      {"\x1b[U", kPgDn},
      {"\x1b[V", kPgUp},
      {"\x1b[@", kIns},
      {"\x1b[Z", ext(15)},
      {"\x08", kBackspace},
      {"\r", kEnter},
      {"\x1b", kEsc},
  };
  // clang-format on
  // F1-F12 as `CSI n ~`, plain and with Shift (;2), Alt (;3) and Ctrl (;5): the PC's scan codes
  // run F1-F10 from 59, Shift from 84, Ctrl from 94, Alt from 104; F11 and F12 from 133.
  const int numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  // clang-format off
  const struct {
    // Spliced in between the key number and the closing tilde; empty for the plain key.
    const char* modifier;
    // Scan code of F1 with this modifier; F2 to F10 follow it one by one.
    int firstScan;
    // F11 does not continue the run of F1 to F10, so it has a start of its own, and F12 is one
    // higher.
    int f11Scan;
  } groups[] = {
      {"", 59, 133},
      {";2", 84, 135},
      {";3", 104, 139},
      {";5", 94, 137},
  };
  // clang-format on
  for (const auto& group : groups) {
    for (int key = 0; key < 12; ++key) {
      // Ctrl F5 has index 4, so it is sent as CSI 15;5 ~ and expected as 94 + 4 = 98. Alt F12 has
      // index 11, so it is sent as CSI 24;3 ~ and expected as 139 + 1 = 140. The key numbers skip
      // 16 and 22, which is why they come from a table and not from arithmetic.
      const int scan = key < 10 ? group.firstScan + key : group.f11Scan + (key - 10);
      sent.emplace_back("\x1b[" + std::to_string(numbers[key]) + group.modifier + "~", ext(scan));
    }
  }
  // decode() cannot be used here, because the terminal's answer must reach the same decoder before
  // the key does. A new decoder for each key also shows that one answer is enough by itself.
  for (const auto& [bytes, key] : sent) {
    KeyDecoder decoder(true, kChords);
    decoder.setEraseCharacter(0x7F);  // as a board's pty is set up
    // The answer is swallowed as a reply and yields no event; its effect is the changed meaning of
    // 08 and 7F, which cterm() reports.
    EXPECT_EQ(decoder.feed(kCtermAnswer, kStart), InputEvents{});
    EXPECT_TRUE(decoder.cterm());
    // Most of these keys come out of feed() at once, but the lone Esc is held and needs expire(),
    // so both results are joined before comparing.
    InputEvents events = decoder.feed(bytes, kStart);
    const InputEvents late = decoder.expire(kStart + 1h);
    events.insert(events.end(), late.begin(), late.end());
    EXPECT_EQ(events, keys({key})) << "sent as " << hex(bytes);
  }
  // Without the answer the erase character decides, as for any terminal; the bare CSI keys
  // need no answer.
  EXPECT_EQ(decode("\x7f\x08\x1b[K\x1b[V\x1b[U\x1b[@"),
            keys({kBackspace, kCtrlBackspace, kEnd, kPgUp, kPgDn, kIns}));
  // Another terminal's answer changes nothing.
  EXPECT_EQ(decode("\x1b[?62;22c\x7f"), keys({kBackspace}));
  // This has the same form as the answer above but other numbers, and 7F stays Backspace. The
  // decoder must therefore go by the numbers and not by the `CSI =` opening.
  EXPECT_EQ(decode("\x1b[=73;99;121c\x7f"), keys({kBackspace}));
}

// On the PC keyboard the scan codes of a row run upwards from left to right, so a row is given by
// its characters and the code of its first key. Letters keep their ordinary scan codes with Alt;
// the digit row has a separate range from 120.
TEST(KeyDecoderTerminals, EscWithALetterOrDigitIsAltWithThatKey) {
  struct Row {
    std::string_view keys;
    int firstScan;
  };
  // clang-format off
  const Row rows[] = {
      {"qwertyuiop", 16},
      {"asdfghjkl", 30},
      {"zxcvbnm", 44},
      {"1234567890-=", 120},
  };
  // clang-format on
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      // Joining at run time avoids the hex escape trap: in a literal, a letter from a to f or a
      // digit after \x1b would become part of the escape. For 'r', index 3 of the first row, the
      // expected code is 16 + 3 = 19; for '8', index 7 of the last, it is 120 + 7 = 127.
      const std::string bytes = std::string("\x1b") + row.keys[i];
      EXPECT_EQ(decode(bytes), keys({ext(row.firstScan + static_cast<int>(i))})) << hex(bytes);
    }
  }
  // Shift changes the character but not the physical key, so the capital and the shifted digit
  // must lead to the same Alt code. The star stands for Shift 8 as on a US keyboard.
  EXPECT_EQ(decode("\x1bR"), keys({ext(19)})) << "Alt Shift R is Alt R";
  EXPECT_EQ(decode("\x1b*"), keys({ext(127)})) << "Alt Shift 8 is Alt 8";
}

// --- Modifier forms ---------------------------------------------------------------------------

TEST(KeyDecoderModifiers, ModifiedKeysGiveThePcsOwnScanCodes) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. So 7 is 1 + 2 + 4, Ctrl
  // Alt, and F5 gives Alt's 104 + 4 = 108; 6 is 1 + 1 + 4, Ctrl Shift, and F8 gives Ctrl's 94 + 7
  // = 101. Shift alone changes function keys and Tab, while the cursor and editing keys keep their
  // plain codes. The rxvt rows carry the modifier in the final byte instead: ^ for Ctrl, $ for
  // Shift, @ for both.
  expectCases({
      {"xterm", "Shift F1", "\x1b[1;2P", keys({ext(84)})},
      {"xterm", "Ctrl F1", "\x1b[1;5P", keys({ext(94)})},
      {"xterm", "Alt F1", "\x1b[1;3P", keys({ext(104)})},
      {"xterm", "Ctrl F3", "\x1b[1;5R", keys({ext(96)})},
      {"xterm", "Shift F10", "\x1b[21;2~", keys({ext(93)})},
      {"xterm", "Alt F10", "\x1b[21;3~", keys({ext(113)})},
      {"xterm", "Ctrl Alt F5 (Alt wins)", "\x1b[15;7~", keys({ext(108)})},
      {"xterm", "Ctrl Shift F8 (Ctrl wins)", "\x1b[19;6~", keys({ext(101)})},
      {"xterm", "F11", "\x1b[23~", keys({ext(133)})},
      {"xterm", "F12", "\x1b[24~", keys({ext(134)})},
      {"xterm", "Shift F11", "\x1b[23;2~", keys({ext(135)})},
      {"xterm", "Shift F12", "\x1b[24;2~", keys({ext(136)})},
      {"xterm", "Ctrl F11", "\x1b[23;5~", keys({ext(137)})},
      {"xterm", "Ctrl F12", "\x1b[24;5~", keys({ext(138)})},
      {"xterm", "Alt F11", "\x1b[23;3~", keys({ext(139)})},
      {"xterm", "Alt F12", "\x1b[24;3~", keys({ext(140)})},
      {"xterm", "Ctrl Left", "\x1b[1;5D", keys({ext(115)})},
      {"xterm", "Ctrl Right", "\x1b[1;5C", keys({ext(116)})},
      {"xterm", "Ctrl End", "\x1b[1;5F", keys({ext(117)})},
      {"xterm", "Ctrl PgDn", "\x1b[6;5~", keys({ext(118)})},
      {"xterm", "Ctrl Home", "\x1b[1;5H", keys({ext(119)})},
      {"xterm", "Ctrl PgUp", "\x1b[5;5~", keys({ext(132)})},
      {"xterm", "Ctrl Up", "\x1b[1;5A", keys({ext(141)})},
      {"xterm", "Ctrl Down", "\x1b[1;5B", keys({ext(145)})},
      {"xterm", "Ctrl Ins", "\x1b[2;5~", keys({ext(146)})},
      {"xterm", "Ctrl Del", "\x1b[3;5~", keys({ext(147)})},
      {"xterm", "Alt Home", "\x1b[1;3H", keys({ext(151)})},
      {"xterm", "Alt Up", "\x1b[1;3A", keys({ext(152)})},
      {"xterm", "Alt PgUp", "\x1b[5;3~", keys({ext(153)})},
      {"xterm", "Alt Left", "\x1b[1;3D", keys({ext(155)})},
      {"xterm", "Alt Right", "\x1b[1;3C", keys({ext(157)})},
      {"xterm", "Alt End", "\x1b[1;3F", keys({ext(159)})},
      {"xterm", "Alt Down", "\x1b[1;3B", keys({ext(160)})},
      {"xterm", "Alt PgDn", "\x1b[6;3~", keys({ext(161)})},
      {"xterm", "Alt Ins", "\x1b[2;3~", keys({ext(162)})},
      {"xterm", "Alt Del", "\x1b[3;3~", keys({ext(163)})},
      {"xterm", "Shift Up is Up", "\x1b[1;2A", keys({kUp})},
      {"xterm", "Shift End is End", "\x1b[1;2F", keys({kEnd})},
      {"xterm", "Shift Del is Del", "\x1b[3;2~", keys({kDel})},
      {"xterm", "Shift Tab", "\x1b[Z", keys({ext(15)})},
      {"old xterm", "Ctrl F1 as SS3", "\x1bO5P", keys({ext(94)})},
      {"old xterm", "Ctrl Up as CSI 5 A", "\x1b[5A", keys({ext(141)})},
      {"vt220", "F1", "\x1b[11~", keys({kF1})},
      {"vt220", "F5", "\x1b[15~", keys({ext(63)})},
      {"vt220", "Home", "\x1b[7~", keys({kHome})},
      {"vt220", "End", "\x1b[8~", keys({kEnd})},
      {"Linux console", "F5", "\x1b[[E", keys({ext(63)})},
      {"Linux console, rxvt", "Shift F3 (F13)", "\x1b[25~", keys({ext(86)})},
      {"Linux console, rxvt", "Shift F10 (F20)", "\x1b[34~", keys({ext(93)})},
      {"rxvt", "Ctrl F5", "\x1b[15^", keys({kCtrlF5})},
      {"rxvt", "Ctrl F8", "\x1b[19^", keys({kCtrlF8})},
      {"rxvt", "Ctrl F10", "\x1b[21^", keys({kCtrlF10})},
      {"rxvt", "Ctrl Shift F5", "\x1b[15@", keys({kCtrlF5})},
      {"rxvt", "Shift F11", "\x1b[23$", keys({ext(135)})},
      {"rxvt", "Ctrl Left", "\x1bOd", keys({ext(115)})},
      {"rxvt", "Shift Up", "\x1b[a", keys({kUp})},
      {"rxvt", "Alt Up", "\x1b\x1b[A", keys({ext(152)})},
      {"rxvt", "Alt F5", "\x1b\x1b[15~", keys({ext(108)})},
      {"keypad mode", "keypad Enter", "\x1bOM", keys({kEnter})},
      {"keypad mode", "keypad 0", "\x1bOp", keys({typed('0')})},
  });
}

// These forms give a key by its character number instead of a sequence of its own, so the decoder
// has to work out the PC key: 97 with Ctrl becomes character 1 on the scan code of A, 30. The
// modifyOtherKeys form says the same in another order: 27, modifier, character, tilde.
TEST(KeyDecoderModifiers, CsiUAndTheKittyProtocol) {
  // Caps Lock adds 64 and Num Lock 128 to the modifier parameter, and neither may hide the real
  // modifiers: 69 is 1 + 4 + 64, 133 is 1 + 4 + 128 and 197 has both locks, so all three mean
  // Ctrl. The number after a colon in the modifier field is the event: 1 pressed, 2 repeated, 3
  // released. Repeats count as presses, whereas a release must give nothing, or one keystroke
  // would act twice.
  expectCases({
      {"kitty", "Esc", "\x1b[27u", keys({kEsc})},
      {"kitty", "F1 without parameters", "\x1b[P", keys({kF1})},
      {"kitty", "F3", "\x1b[13~", keys({ext(61)})},
      {"kitty", "Enter", "\x1b[13u", keys({kEnter})},
      {"kitty", "Tab", "\x1b[9u", keys({kTab})},
      {"kitty", "Shift Tab", "\x1b[9;2u", keys({ext(15)})},
      {"kitty", "Backspace", "\x1b[127u", keys({kBackspace})},
      {"kitty", "Ctrl Backspace", "\x1b[127;5u", keys({kCtrlBackspace})},
      {"kitty", "Ctrl A", "\x1b[97;5u", keys({chr(1, 30)})},
      {"kitty", "Ctrl S", "\x1b[115;5u", keys({chr(19, 31)})},
      {"kitty", "Ctrl Shift X", "\x1b[120;6u", keys({chr(24, 45)})},
      {"kitty", "Alt R", "\x1b[114;3u", keys({ext(19)})},
      {"kitty", "Alt 8", "\x1b[56;3u", keys({ext(127)})},
      {"kitty", "Ctrl F with Ctrl Alt (Alt wins)", "\x1b[102;7u", keys({ext(33)})},
      {"kitty", "Ctrl A, Caps Lock on", "\x1b[97;69u", keys({chr(1, 30)})},
      {"kitty", "Ctrl A, Num Lock on", "\x1b[97;133u", keys({chr(1, 30)})},
      {"kitty", "Ctrl F5, Caps and Num Lock on", "\x1b[15;197~", keys({kCtrlF5})},
      {"kitty", "Shift a with its shifted key", "\x1b[97:65;2u", keys({typed('A')})},
      {"kitty", "a with Caps Lock", "\x1b[97;65u", keys({typed('A')})},
      {"kitty", "e acute", "\x1b[233u", keys({chr(130, 0)})},
      {"kitty", "Ctrl X repeated", "\x1b[120;5:2u", keys({chr(24, 45)})},
      {"kitty", "Ctrl F5 repeated", "\x1b[15;5:2~", keys({kCtrlF5})},
      {"kitty", "Ctrl Left pressed", "\x1b[1;5:1D", keys({ext(115)})},
      {"kitty", "keypad 0", "\x1b[57399u", keys({typed('0')})},
      {"kitty", "keypad Enter", "\x1b[57414u", keys({kEnter})},
      {"kitty", "Ctrl keypad Left", "\x1b[57417;5u", keys({ext(115)})},
      {"kitty", "keypad Del", "\x1b[57426u", keys({kDel})},
      {"modifyOtherKeys", "Ctrl D", "\x1b[27;5;100~", keys({chr(4, 32)})},
      {"modifyOtherKeys", "Ctrl Backspace", "\x1b[27;5;127~", keys({kCtrlBackspace})},
      {"modifyOtherKeys", "Alt O", "\x1b[27;3;111~", keys({ext(24)})},
      // Releases, lone modifier keys and keys the PC lacks give nothing.
      {"kitty", "Ctrl A released", "\x1b[97;5:3u", {}},
      {"kitty", "Ctrl F5 released", "\x1b[15;5:3~", {}},
      {"kitty", "Ctrl Left released", "\x1b[1;5:3D", {}},
      {"kitty", "Esc released", "\x1b[27;1:3u", {}},
      {"kitty", "Left Shift", "\x1b[57441;2u", {}},
      {"kitty", "Caps Lock", "\x1b[57358u", {}},
      {"kitty", "F13", "\x1b[57376u", {}},
      {"kitty", "Ctrl comma", "\x1b[44;5u", {}},
  });
}

// --- Reassembly and timing --------------------------------------------------------------------

TEST(KeyDecoderTiming, EverySplitOfASequenceGivesTheSameEvents) {
  // Each input is complete in itself, so nothing has to time out and the events must not depend on
  // where the reads were cut. In the older mouse form each value has 32 added: space is 32, button
  // 0, and '!' is 33, column or row 1, reported as 0 because MouseReport counts from zero.
  const std::vector<std::pair<std::string_view, InputEvents>> cases = {
      {"\x1b[21;5~", keys({kCtrlF10})},
      {"\x1bOP", keys({kF1})},
      {"\x1b[[A", keys({kF1})},
      {"\x1b[127;5u", keys({kCtrlBackspace})},
      {"\x1b[97:65;2u", keys({typed('A')})},
      {"\x1b\x1b[A", keys({ext(152)})},
      {"\x1br", keys({ext(19)})},
      {"\xe2\x96\x91", keys({chr(176, 0)})},  // a light shade, U+2591
      {"\x1b[<0;10;5M", InputEvents{MouseReport{9, 4, 1}}},
      {"\x1b[M !!", InputEvents{MouseReport{0, 0, 1}}},
      {"\x1b]11;rgb:0/0/0\x1b\\z", keys({typed('z')})},
      {"\x1b[200~a\r\nb\x1b[201~", keys({typed('a'), kEnter, typed('b')})},
      {"\x06"
       "5",
       keys({kCtrlF5})},
  };
  for (const auto& [bytes, expected] : cases) {
    // Starting at 1 and stopping before the size keeps both parts non-empty. The second part comes
    // 1 ms later, well before the Esc deadline, so a cut right after Esc must still be joined with
    // what follows.
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      KeyDecoder decoder(true, kChords);
      InputEvents events = decoder.feed(bytes.substr(0, split), kStart);
      InputEvents rest = decoder.feed(bytes.substr(split), kStart + 1ms);
      events.insert(events.end(), rest.begin(), rest.end());
      EXPECT_EQ(events, expected) << hex(bytes) << "split after " << split << " bytes";
      // Equal events are not enough: bytes left behind here would be taken as the start of the
      // next key.
      EXPECT_EQ(decoder.heldBytes(), 0u);
    }
    // A single cut leaves two long pieces; one byte per read makes the decoder stop and resume in
    // each state along the way. The view points at the loop variable and is valid for that pass
    // alone, so the bytes must be kept by the decoder itself.
    KeyDecoder byteByByte(true, kChords);
    InputEvents events;
    for (char c : bytes) {
      InputEvents more = byteByByte.feed(std::string_view(&c, 1), kStart);
      events.insert(events.end(), more.begin(), more.end());
    }
    EXPECT_EQ(events, expected) << hex(bytes) << "one byte at a time";
  }
}

TEST(KeyDecoderTiming, ALoneEscIsHeldUntilItsDeadline) {
  KeyDecoder decoder(true, kChords);
  EXPECT_TRUE(decoder.feed("\x1b", kStart).empty());
  ASSERT_EQ(decoder.pendingDeadline(), kStart + kEscTimeout);
  // The deadline itself counts as expired: 1 ms before it nothing comes out, and at exactly that
  // time the Esc does. A caller can therefore sleep until pendingDeadline() and call expire() with
  // that same time.
  EXPECT_TRUE(decoder.expire(kStart + kEscTimeout - 1ms).empty());
  EXPECT_EQ(decoder.expire(kStart + kEscTimeout), keys({kEsc}));
  EXPECT_EQ(decoder.pendingDeadline(), std::nullopt);
  EXPECT_TRUE(decoder.expire(kStart + 1h).empty()) << "the Esc is given once";
}

TEST(KeyDecoderTiming, WhatFollowsTheEscDecidesWhatItWas) {
  // An empty second part means that only time passes. The gaps of 10 ms and 30 ms are meant to lie
  // on either side of kEscTimeout, so a change to that constant beyond either value needs new gaps
  // here.
  struct Case {
    const char* what;
    std::string_view first, second;
    Time gap;
    InputEvents expected;
  };
  const Case cases[] = {
      {"[A within the time: Up", "\x1b", "[A", 10ms, keys({kUp})},
      {"[A after the time: Esc, then the text", "\x1b", "[A", 30ms,
       keys({kEsc, typed('['), chr('A', 30)})},
      {"a letter within the time: Alt", "\x1b", "x", 10ms, keys({ext(45)})},
      {"two Escs", "\x1b\x1b", "", 30ms, keys({kEsc, kEsc})},
      {"an unfinished sequence is dropped whole", "\x1b[1;5", "x", 30ms, keys({typed('x')})},
      {"an unfinished UTF-8 character is dropped", "\xc3", "x", 30ms, keys({typed('x')})},
      {"an Esc after a sequence", "\x1b[A\x1b", "", 30ms, keys({kUp, kEsc})},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kChords);
    InputEvents events = decoder.feed(c.first, kStart);
    // feed() has to settle what is overdue before it reads the new bytes, as no expire() comes in
    // between. That is how "[A" after 30 ms gives Esc, '[' and 'A' instead of Up, and how the late
    // "x" is a key and not the final byte of the abandoned CSI 1;5.
    InputEvents rest =
        c.second.empty() ? decoder.expire(kStart + c.gap) : decoder.feed(c.second, kStart + c.gap);
    events.insert(events.end(), rest.begin(), rest.end());
    EXPECT_EQ(events, c.expected) << c.what;
    EXPECT_EQ(decoder.pendingDeadline(), std::nullopt) << c.what;
  }
}

// --- Input that is no key ---------------------------------------------------------------------

TEST(KeyDecoderSwallowing, RepliesAndUnknownSequencesLeakNothing) {
  // A cursor position report ends in R, as does xterm's Ctrl F3, CSI 1;5 R. Here the first
  // parameter is 12 and not 1, so it is no key. In the X10 case the three bytes after M belong to
  // the report whatever their value, and must not start new sequences.
  const std::string_view sequences[] = {
      "\x1b[?62;22c",     // device attributes
      "\x1b[>41;379;0c",  // secondary device attributes
      "\x1b[12;40R",      // cursor position report
      "\x1b[?1u",         // kitty keyboard flags
      "\x1b[I",
      "\x1b[O",                            // focus in, out
      "\x1b[?2004;1$y",                    // mode report
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",  // colour reply ending in ST
      "\x1b]10;rgb:0/0/0\a",               // ... ending in BEL
      "\x1bP1$r0m\x1b\\",                  // DCS reply
      "\x1bP>|xterm(379)\x1b\\",           // version reply
      "\x1b_Gi=1;OK\x1b\\",                // APC reply
      "\x1b[99x",
      "\x1b[5;5;5~",
      "\x1b[123~",
      "\x1bOZ",
      "\x1b[E",
      "\x1b[1;5E",
      "\x1b[201~",           // a stray end of paste
      "\x1b[M\x1b\x1b\x1b",  // an X10 report whose bytes look like Escs
      "\x1b[<64;10;5M",      // wheel
  };
  for (std::string_view sequence : sequences) {
    // The z checks both ends of the swallowing. A sequence given up too early would leak its tail
    // as keys before the z, and one read too far would take the z with it.
    const std::string bytes = std::string(sequence) + "z";
    EXPECT_EQ(decode(bytes), keys({typed('z')})) << hex(sequence);
  }
}

// The answers to the questions a program asks come apart from the keys, whole and in order,
// however the reads cut them, with the keys typed around them untouched.
TEST(KeyDecoderReplies, AnswersAreHandedOverApartFromTheKeys) {
  using Kind = TerminalReply::Kind;
  // In the expected reply the numbers hold the parameters, with -1 for an empty field. For a
  // status string the text is what follows "$r", and the last field is true for a leading 1 and
  // false for 0. For a colour the number is the one after the opening bracket and the text is the
  // rest: 12 and "rgb:00/80/ff".
  struct Case {
    const char* what;
    std::string_view bytes;
    TerminalReply expected;
  };
  const Case cases[] = {
      {"xterm's device attributes",
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {Kind::kPrimaryAttributes, {64, 1, 2, 6, 9, 15, 16, 17, 18, 21, 22, 28}, "", true}},
      {"urxvt's", "\x1b[?1;2c", {Kind::kPrimaryAttributes, {1, 2}, "", true}},
      {"the secondary ones",
       "\x1b[>41;379;0c",
       {Kind::kSecondaryAttributes, {41, 379, 0}, "", true}},
      {"an empty field", "\x1b[>;10;1c", {Kind::kSecondaryAttributes, {-1, 10, 1}, "", true}},
      {"a mode report", "\x1b[?1049;2$y", {Kind::kModeReport, {1049, 2}, "", true}},
      {"the cursor style", "\x1bP1$r2 q\x1b\\", {Kind::kStatusString, {}, "2 q", true}},
      {"a request the terminal does not know",
       "\x1bP0$r\x1b\\",
       {Kind::kStatusString, {}, "", false}},
      {"the cursor colour, ST",
       "\x1b]12;rgb:ffff/ffff/ffff\x1b\\",
       {Kind::kColour, {12}, "rgb:ffff/ffff/ffff", true}},
      {"the cursor colour, BEL",
       "\x1b]12;rgb:00/80/ff\a",
       {Kind::kColour, {12}, "rgb:00/80/ff", true}},
  };
  for (const Case& c : cases) {
    const std::string bytes = "a" + std::string(c.bytes) + "b";
    // Cuts fall before, inside and after the answer, so the pieces of a string reply, and even the
    // Esc and backslash of its terminator, may come in different reads.
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      KeyDecoder decoder(true, kChords);
      InputEvents events = decoder.feed(std::string_view(bytes).substr(0, split), kStart);
      InputEvents rest = decoder.feed(std::string_view(bytes).substr(split), kStart + 1ms);
      events.insert(events.end(), rest.begin(), rest.end());
      EXPECT_EQ(events, keys({typed('a'), typed('b')})) << c.what << ", split at " << split;
      // Replies collect in the decoder until they are asked for, and taking them empties the list.
      // A caller must therefore keep what it is given, as a second call returns nothing.
      EXPECT_EQ(decoder.takeReplies(), TerminalReplies{c.expected}) << c.what << ", " << split;
      EXPECT_TRUE(decoder.takeReplies().empty()) << "taken once";
    }
  }
}

TEST(KeyDecoderReplies, WhatOnlyLooksLikeAnAnswerIsNone) {
  const std::string_view sequences[] = {
      "\x1b]12;?\x1b\\",             // the question itself, echoed
      "\x1b]0;title\a",              // a window title
      "\x1bP1$r2 q",                 // cut off by the Esc of the next sequence
      "\x1b[?1u",                    // kitty keyboard flags: nobody asked
      "\x1b]12;rgb:\x01/0/0\x1b\\",  // a control character in it
  };
  for (std::string_view sequence : sequences) {
    KeyDecoder decoder(true, kChords);
    // The Up key after each sequence shows that the decoder has found its way back to keys. For
    // the status string without a terminator, the Esc of this key is what breaks it off, so the
    // reply is discarded and the Esc starts the new sequence.
    InputEvents events = decoder.feed(std::string(sequence) + "\x1b[A", kStart);
    EXPECT_EQ(events, keys({kUp})) << hex(sequence);
    EXPECT_TRUE(decoder.takeReplies().empty()) << hex(sequence);
  }
  KeyDecoder decoder(true, kChords);
  // This string has a proper ending and colour number, so its length is all that can disqualify
  // it. Dropping it whole matters: a shortened colour would look like a real answer.
  decoder.feed("\x1b]12;rgb:" + std::string(500, 'f') + "\a", kStart);
  EXPECT_TRUE(decoder.takeReplies().empty()) << "an overlong string is no answer";
}

TEST(KeyDecoderSwallowing, ABrokenOffSequenceGivesWayToTheNextOne) {
  // An Esc among the parameters discards what was read so far and opens a new sequence, so the Up
  // after it is not lost.
  EXPECT_EQ(decode("\x1b[1;\x1b[A"), keys({kUp}));
  EXPECT_EQ(decode("\x1b]0;title\x1b[B"), keys({kDown})) << "an Esc ends an open string";
  // A carriage return inside a sequence ends it too, but unlike the parameters it is kept and
  // counts as Enter.
  EXPECT_EQ(decode("\x1b[12\rz"), keys({kEnter, typed('z')}));
}

TEST(KeyDecoderSwallowing, AFloodOfParametersIsBoundedAndSkippedToItsEnd) {
  KeyDecoder decoder(true, kChords);
  EXPECT_TRUE(decoder.feed("\x1b[", kStart).empty());
  const std::string digits(100, '1');
  // Each pass feeds 101 bytes, about ten thousand in all, at one unchanging time, so no timeout
  // can clear them. The held bytes must stay within the limit after each read while the decoder
  // still remembers that it is inside a sequence, or the digits would come out as keys.
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(decoder.feed(digits + ";", kStart).empty());
    EXPECT_LE(decoder.heldBytes(), kMaxHeldBytes);
  }
  EXPECT_EQ(decoder.feed("~z", kStart), keys({typed('z')}));
  // The same in one read and with one endless number, where the limit is passed in the middle of
  // feed() and not between calls.
  EXPECT_EQ(decode("\x1b[" + std::string(5000, '2') + "~z"), keys({typed('z')}));
}

TEST(KeyDecoderSwallowing, AnUnterminatedStringEndsWhenInputPauses) {
  KeyDecoder decoder(true, kChords);
  EXPECT_TRUE(decoder.feed("\x1b]0;never ends", kStart).empty());
  // An assertion that stops the test, because the next line dereferences the optional. Using the
  // decoder's own deadline keeps the test free of the length of the pause.
  ASSERT_TRUE(decoder.pendingDeadline().has_value());
  EXPECT_TRUE(decoder.expire(*decoder.pendingDeadline()).empty());
  EXPECT_EQ(decoder.feed("z", kStart + 1s), keys({typed('z')}));
}

// --- Paste ------------------------------------------------------------------------------------

TEST(KeyDecoderPaste, PastedTextArrivesAsTypedKeys) {
  // Inside a paste the Esc of CSI A is dropped like the other control characters, and its '[' and
  // 'A' stay as text. CR LF, a lone CR and a lone LF each give one Enter. The x after the end mark
  // shows that ordinary reading resumes.
  EXPECT_EQ(
      decode("\x1b[200~ab\r\ncd\re\nf\tg\x01\x7f\x08\x1b[A\xc3\xa9\x1b[201~x"),
      keys({typed('a'), typed('b'), kEnter, typed('c'), typed('d'), kEnter, typed('e'), kEnter,
            typed('f'), kTab, typed('g'), typed('['), chr('A', 30), chr(130, 0), typed('x')}))
      << "line breaks are Enter, control characters dropped, sequences not interpreted";
}

TEST(KeyDecoderPaste, ThePrefixAndLineBreaksSurviveSplitReads) {
  KeyDecoder decoder(true, kChords);
  // The waiting Ctrl F meets a pasted 5, which typed would make Ctrl F5; instead both come out as
  // separate keys. The read ends on CR, which gives Enter at once, so the decoder must remember it
  // to drop the LF that opens the next read.
  InputEvents events = decoder.feed("\x06\x1b[200~5\r", kStart);
  // The end mark is cut after "20" and must be put together again without leaking text. The last 0
  // comes after the paste and stays a plain digit, because the prefix was already given up at the
  // pasted 5.
  for (std::string_view part : {"\nb\x1b[20", "1~", "0"}) {
    InputEvents more = decoder.feed(part, kStart);
    events.insert(events.end(), more.begin(), more.end());
  }
  EXPECT_EQ(events, keys({kCtrlF, typed('5'), kEnter, typed('b'), chr('0', 11)}))
      << "a paste is no key for the Ctrl F prefix; CR LF is one Enter across reads";
}

TEST(KeyDecoderPaste, AfterTheEndMarkKeysAreKeysAgain) {
  EXPECT_EQ(decode("\x1b[200~a\x1b[201~\x1b[A"), keys({typed('a'), kUp}));
}

// A pause inside what looked like the end mark shows it was none: what came after its Esc is
// pasted text, and the paste goes on.
TEST(KeyDecoderPaste, APausedStartOfTheEndMarkIsText) {
  KeyDecoder decoder(true, kChords);
  // The four held bytes could still be the start of CSI 201 ~, so nothing of them is given yet.
  // When time runs out, the Esc is dropped as a control character and the other three become text.
  EXPECT_EQ(decoder.feed("\x1b[200~a\x1b[20", kStart), keys({typed('a')}));
  EXPECT_EQ(decoder.expire(kStart + kEscTimeout), keys({typed('['), chr('2', 3), typed('0')}));
  EXPECT_EQ(decoder.feed("b\x1b[201~\x1b[A", kStart + 1s), keys({typed('b'), kUp}));
}

TEST(KeyDecoderPaste, APasteWhoseEndIsLostEndsWhenInputPauses) {
  KeyDecoder decoder(true, kChords);
  EXPECT_EQ(decoder.feed("\x1b[200~ab", kStart), keys({typed('a'), typed('b')}));
  EXPECT_EQ(decoder.pendingDeadline(), kStart + kPasteIdleTimeout);
  // The idle time counts from the last read, and feed() ends the overdue paste before it looks at
  // the new bytes. Within a paste these same bytes would have given '[' and 'A' instead of Up.
  EXPECT_EQ(decoder.feed("\x1b[A", kStart + kPasteIdleTimeout), keys({kUp}));
}

// --- Text -------------------------------------------------------------------------------------

TEST(KeyDecoderText, Utf8TextBecomesItsCodePage437Character) {
  expectCases({
      {"UTF-8", "e acute", "\xc3\xa9", keys({chr(130, 0)})},
      {"UTF-8", "u umlaut", "\xc3\xbc", keys({chr(129, 0)})},
      {"UTF-8", "one half", "\xc2\xbd", keys({chr(171, 0)})},
      {"UTF-8", "light shade", "\xe2\x96\x91", keys({chr(176, 0)})},
      {"UTF-8", "euro: no CP437 form", "\xe2\x82\xac", {}},
      {"UTF-8", "CJK: no CP437 form", "\xe6\x97\xa5", {}},
      {"UTF-8", "emoji: no CP437 form", "\xf0\x9f\x98\x80", {}},
      {"UTF-8", "a C1 control", "\xc2\x9b", {}},
      // Glyphs CP437 shows for its control codes would act as commands: dropped as text.
      {"UTF-8", "house glyph (127, erase field)", "\xe2\x8c\x82", {}},
      {"UTF-8", "note glyph (13, Enter)", "\xe2\x99\xaa", {}},
      {"UTF-8", "arrow glyph (27, Esc)", "\xe2\x86\x90", {}},
      {"UTF-8", "cut short before a letter",
       "\xc3"
       "a",
       keys({typed('a')})},
      {"UTF-8", "cut short after two bytes",
       "\xe2\x82"
       "b",
       keys({typed('b')})},
      {"UTF-8", "cut short before an Esc", "\xe2\x1b[A", keys({kUp})},
      {"UTF-8", "a stray continuation byte",
       "\x80"
       "d",
       keys({typed('d')})},
      {"UTF-8", "an impossible byte",
       "\xff"
       "c",
       keys({typed('c')})},
      {"UTF-8", "an overlong slash",
       "\xc0\xaf"
       "e",
       keys({typed('e')})},
      {"UTF-8", "a surrogate",
       "\xed\xa0\x80"
       "f",
       keys({typed('f')})},
      {"UTF-8", "above U+10FFFF",
       "\xf4\x90\x80\x80"
       "g",
       keys({typed('g')})},
  });
  // With false, a byte is a whole character, so E9 has nothing to wait for, whereas in UTF-8 it
  // would open a sequence of three bytes. It still passes through the conversion to code page 437,
  // which makes it 130.
  EXPECT_EQ(decode("\xe9", false), keys({chr(130, 0)})) << "Latin-1 e acute";
  EXPECT_EQ(decode("\xbd"
                   "a",
                   false),
            keys({chr(171, 0), typed('a')}))
      << "Latin-1 one half";
  EXPECT_EQ(decode("\x9b"
                   "a",
                   false),
            keys({typed('a')}))
      << "a Latin-1 C1 control";
  // A code page 437 terminal sends the PC's own bytes.
  KeyDecoder cp437(platform::Charset::kCp437, kChords);
  // These bytes are code page 437 already and pass unconverted: hex 82 is 130 and C9 is 201. The
  // literal is split before 'a' since that would be read as a hex digit.
  EXPECT_EQ(cp437.feed("\x82\x81\xab\xb0"
                       "a\xc9",
                       kStart),
            keys({chr(130, 0), chr(129, 0), chr(171, 0), chr(176, 0), typed('a'), chr(201, 0)}));
}

// --- Mouse ------------------------------------------------------------------------------------

TEST(KeyDecoderMouse, SgrReportsTrackTheHeldButtons) {
  KeyDecoder decoder(true, kChords);
  // The steps share one decoder and depend on their order, since a report names one button but the
  // event gives the whole set held: left 1, right 2, middle 4. Left then right makes 3, releasing
  // left leaves 2, and middle makes 6. Adding 32 marks a movement, so 35 is a move naming no
  // button. A small m at the end is a release. Coordinates count from 1 in the sequence and from 0
  // in the event.
  const std::pair<std::string_view, InputEvents> steps[] = {
      {"\x1b[<0;10;5M", {MouseReport{9, 4, 1}}},    // left pressed at column 10, row 5
      {"\x1b[<2;10;5M", {MouseReport{9, 4, 3}}},    // right too
      {"\x1b[<32;12;6M", {MouseReport{11, 5, 3}}},  // dragged
      {"\x1b[<0;12;6m", {MouseReport{11, 5, 2}}},   // left released
      {"\x1b[<65;12;6M", {}},                       // wheel: ignored
      {"\x1b[<1;1;1M", {MouseReport{0, 0, 6}}},     // middle pressed
      {"\x1b[<35;2;1M", {MouseReport{1, 0, 6}}},    // moved, no button named
      {"\x1b[<2;2;1m\x1b[<1;2;1m", {MouseReport{1, 0, 4}, MouseReport{1, 0, 0}}},
      {"\x1b[<0;0;1M", {}},  // outside the terminal
      {"\x1b[<0;5M", {}},    // a coordinate missing
  };
  for (const auto& [bytes, expected] : steps) {
    EXPECT_EQ(decoder.feed(bytes, kStart), expected) << hex(bytes);
  }
  // The two malformed presses at the end name the left button; a result of 0 shows that they did
  // not mark it as held.
  EXPECT_EQ(decoder.mouseButtons(), 0);
}

TEST(KeyDecoderMouse, X10ReportsAreReadAndNeverLeak) {
  // In the second report '#' is 35, and 35 - 32 = 3 means released without saying which button, so
  // the held set goes to 0. The '"' is 34, giving column 34 - 33 = 1, and '$' is 36, giving row 3.
  EXPECT_EQ(decode("\x1b[M !!\x1b[M#\"$z"),
            (InputEvents{MouseReport{0, 0, 1}, MouseReport{1, 3, 0}, typed('z')}));
}

// --- The Ctrl F fallback ----------------------------------------------------------------------

TEST(KeyDecoderFallback, CtrlFThenADigitGivesTheKeyATerminalCannotSend) {
  // The prefix is recognised as a decoded key and not as the byte 06, so kitty's form of Ctrl F
  // starts a chord as well. If the next key completes none, the held Ctrl F is given first and
  // then that key, so no keystroke is lost. A second Ctrl F releases the first and is held in its
  // place.
  expectCases({
      {"fallback", "F1",
       "\x06"
       "1",
       keys({kF1})},
      {"fallback", "Ctrl F5",
       "\x06"
       "5",
       keys({kCtrlF5})},
      {"fallback", "Ctrl F8",
       "\x06"
       "8",
       keys({kCtrlF8})},
      {"fallback", "Ctrl F10",
       "\x06"
       "0",
       keys({kCtrlF10})},
      {"fallback", "Ctrl F from kitty, then 8",
       "\x1b[102;5u"
       "8",
       keys({kCtrlF8})},
      {"fallback", "another letter",
       "\x06"
       "a",
       keys({kCtrlF, typed('a')})},
      {"fallback", "another digit",
       "\x06"
       "2",
       keys({kCtrlF, chr('2', 3)})},
      {"fallback", "an extended key", "\x06\x1b[A", keys({kCtrlF, kUp})},
      {"fallback", "Esc", "\x06\x1b", keys({kCtrlF, kEsc})},
      {"fallback", "Ctrl F twice starts again",
       "\x06\x06"
       "5",
       keys({kCtrlF, kCtrlF5})},
  });
}

TEST(KeyDecoderFallback, TheChordsAreTheOnesTheDecoderIsGiven) {
  const InputEvents ctrlFThen5 = keys({kCtrlF, typed('5')});
  // A decoder built without arguments has no chords, so it must not hold Ctrl F back at all.
  KeyDecoder none;
  EXPECT_EQ(none.feed("\x06"
                      "5",
                      kStart),
            ctrlFThen5)
      << "without chords Ctrl F is a key";

  // The prefix is 7 here, so 06 is an ordinary key, and 07 with a key that is no chord gives both
  // keys. One decoder serves all three checks because each input is settled fully within its own
  // feed().
  KeyDecoder other(true, platform::KeyChords{.prefix = 7, .chords = {{'x', kF1}}});
  EXPECT_EQ(other.feed("\x06"
                       "5",
                       kStart),
            ctrlFThen5);
  EXPECT_EQ(other.feed("\x07"
                       "x",
                       kStart),
            keys({kF1}));
  EXPECT_EQ(other.feed("\x07"
                       "5",
                       kStart),
            keys({chr(7, 34), typed('5')}));
}

TEST(KeyDecoderFallback, CtrlFWaitsForTheNextKeyWithoutATimeLimit) {
  KeyDecoder decoder(true, kChords);
  EXPECT_TRUE(decoder.feed("\x06", kStart).empty());
  // With no deadline to report, a caller that sleeps until pendingDeadline() will not wake for the
  // prefix; the next key is what settles it.
  EXPECT_EQ(decoder.pendingDeadline(), std::nullopt);
  EXPECT_TRUE(decoder.expire(kStart + 1h).empty());
  // The size of 1 means the report came alone: it neither completes the chord nor forces the held
  // Ctrl F out, and the 0 an hour later still makes Ctrl F10.
  EXPECT_TRUE(decoder.feed("\x1b[<0;1;1M", kStart + 2h).size() == 1) << "a mouse report passes";
  EXPECT_EQ(decoder.feed("0", kStart + 3h), keys({kCtrlF10}));
}

// --- The Linux console's modifier state -------------------------------------------------------

TEST(ConsoleModifiers, ThePlainKeyBecomesItsModifiedPcForm) {
  // The state is a set of bits, so modifiers can be combined by or-ing them together. This
  // numbering differs from the parameter in the xterm sequences, where Alt is 2 and Ctrl 4 after
  // taking away 1.
  constexpr int kShift = 1, kAltGr = 2, kCtrl = 4, kAlt = 8;
  struct Case {
    KeyPress key;
    int state;
    KeyPress expected;
  };
  // The key comes in as decoded from its plain sequence and the state says what was held: F5 is 63
  // = 59 + 4, so Ctrl gives 94 + 4 = 98, Shift 84 + 4 = 88 and Alt 104 + 4 = 108. Alt wins over
  // Ctrl, as it does in the sequences. A key already in a modified form must stay as it is, or a
  // modifier that the sequence has expressed would be applied twice.
  const Case cases[] = {
      {ext(63), kCtrl, kCtrlF5},
      {ext(66), kCtrl, kCtrlF8},
      {ext(68), kCtrl, kCtrlF10},
      {ext(59), kCtrl, ext(94)},
      {ext(63), kAlt, ext(108)},
      {ext(63), kAlt | kCtrl, ext(108)},
      {ext(63), kShift, ext(88)},
      {ext(133), kShift, ext(84)},  // the console sends F11 for Shift F1
      {ext(134), kShift, ext(85)},
      {ext(133), kCtrl, ext(137)},
      {kLeft, kCtrl, ext(115)},
      {kHome, kCtrl, ext(119)},
      {kPgUp, kCtrl, ext(132)},
      {kDel, kCtrl, ext(147)},
      {kUp, kAlt, ext(152)},
      {kUp, kShift, kUp},
      {kBackspace, kCtrl, kCtrlBackspace},
      // Unchanged: no modifier, AltGr only, keys with no modified form, already modified.
      {ext(63), 0, ext(63)},
      {ext(63), kAltGr, ext(63)},
      {typed('a'), kCtrl, typed('a')},
      {kEnter, kCtrl, kEnter},
      {kCtrlF5, kCtrl, kCtrlF5},
      {ext(86), kShift, ext(86)},
  };
  // The key is printed through PrintToString, which uses the PrintTo overload at the top, so a
  // failure names the key in the same notation as the compared values.
  for (const Case& c : cases) {
    EXPECT_EQ(applyConsoleModifiers(c.key, c.state), c.expected)
        << ::testing::PrintToString(c.key) << " with shift state " << c.state;
  }
}

}  // namespace
