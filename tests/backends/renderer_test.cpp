// SPDX-License-Identifier: MIT
#include "backends/terminal_wire/renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ansi_terminal_model.h"
#include "platform/cp437.h"
#include "support/cp437_wire.h"
#include "support/screen_compare.h"

namespace {

using platform::ScreenPage;
using platform::terminal::ColourDepth;
using platform::terminal::placeScreen;
using platform::terminal::Renderer;
using platform::terminal::RenderOptions;
using platform::terminal::renderTooSmall;
using platform::terminal::resetSequence;
using testing_support::AnsiTerminalModel;
using testing_support::ScreenBuilder;
using testing_support::Sgr;

// The page is 25 rows by 80 columns. ScreenBuilder takes positions counted from 1, while
// ScreenPage and the terminal model count from 0, so builder cell (25, 80) is read back as (24,
// 79).
constexpr int kRows = ScreenPage::kRows;
constexpr int kColumns = ScreenPage::kColumns;

// Cursor position from 0-based terminal coordinates.
std::string cup(int row, int column) {
  // Terminals count rows and columns from 1 in this sequence, so cup(4, 9) gives "\x1b[5;10H".
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The flag chooses between UTF-8 and ASCII; tests that want code page 437 overwrite the charset
// afterwards.
RenderOptions withDepth(ColourDepth depth, bool utf8 = true) {
  RenderOptions options;
  options.depth = depth;
  options.charset = utf8 ? platform::Charset::kUtf8 : platform::Charset::kAscii;
  return options;
}

// Feeds bytes into a model and reports every fault the model saw.
void feedClean(AnsiTerminalModel& terminal, const std::string& bytes) {
  terminal.feed(bytes);
  // ADD_FAILURE is not fatal, so one call can report several faults and the calling test still
  // goes on to its own checks.
  for (const std::string& fault : terminal.faults) ADD_FAILURE() << fault;
  // Tests feed the same model repeatedly. Without this, faults from one frame would be reported
  // again with the next.
  terminal.faults.clear();
}

// The bytes that are neither part of a control sequence nor printable: none may ever reach
// the terminal from a cell.
std::vector<unsigned char> controlBytesOutsideSequences(const std::string& bytes) {
  // Moves made with a bare carriage return, line feed or backspace are collected as well, so an
  // empty result also means that the frame used none of those.
  std::vector<unsigned char> found;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // An escape byte that no '[' follows is not skipped here; it falls through to the range check
    // below and is reported, since 0x1B is under 0x20.
    if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // The '[' has to be stepped over too, because at 0x5B it lies in the range of final bytes
      // and would end the scan at once. In "\x1b[5mX" the scan starts at '5' and stops on 'm'; the
      // for loop's increment then moves on to 'X'.
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
      continue;
    }
    // Bytes from 0x80 up pass, so neither UTF-8 text nor code page 437 glyphs count as controls.
    if (byte < 0x20 || byte == 0x7F) found.push_back(byte);
  }
  return found;
}

// Both arguments are SGR parameters as text, such as "97" and "44", or "38;2;r;g;b" in true
// colour. The other members of Sgr keep their defaults.
Sgr colours(std::string foreground, std::string background) {
  Sgr sgr;
  sgr.foreground = std::move(foreground);
  sgr.background = std::move(background);
  return sgr;
}

// --- Full paint ---

TEST(RendererFullPaint, FirstFrameWritesEveryCellAndThenTheCursor) {
  // The low four bits of an attribute are the foreground and the next three the background: 0x1F
  // is foreground 15 on background 1.
  ScreenBuilder builder(0x1F);  // bright white on blue
  builder.frame(3, 10, 8, 50, 2, 0x4E).text(5, 12, "Name:", 0x30).cell(25, 80, 'Z', 0x07);
  ScreenPage screen = builder.screen();
  screen.cursor.row = 10;
  screen.cursor.column = 20;

  Renderer renderer;
  const std::string bytes = renderer.render(screen);
  // Searching backwards from position 0 can match at the very start and nowhere else, which makes
  // this a prefix test.
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u) << "starts from a known, clear terminal";

  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, bytes);
  // Written out by hand for the attributes painted above, so the check does not lean on the
  // renderer's own conversion. The default branch serves the 0x07 cell in the bottom-right corner.
  const auto expectedSgr = [](std::uint8_t attribute) {
    switch (attribute) {
      case 0x1F:
        return colours("97", "44");
      case 0x4E:
        return colours("93", "41");
      case 0x30:
        return colours("30", "46");
      default:
        return colours("37", "40");
    }
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto& cell = terminal.cell(row, column);
      // Fatal assertions end the test at the first wrong cell; a frame with a shifted picture
      // could otherwise log failures for up to 2000 cells.
      ASSERT_EQ(cell.glyph, platform::cp437::toUtf8(screen.character(row, column)))
          << row << "," << column;
      ASSERT_EQ(cell.sgr, expectedSgr(screen.attribute(row, column))) << row << "," << column;
    }
  }
  // The frame was built at row 3, column 10 counted from 1, which is (2, 9) here.
  EXPECT_EQ(terminal.text(2, 9, 3), "╔══");
  EXPECT_EQ(terminal.text(4, 11, 5), "Name:");
  EXPECT_EQ(terminal.cursorRow, 10);
  EXPECT_EQ(terminal.cursorColumn, 20);
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cursorShape, 3) << "scan lines 6-7 are a blinking underline";
}

// --- Colours ---

struct ColourCase {
  // The PC attribute byte put on the screen, paired with the look the terminal must end up with at
  // the depth under test.
  std::uint8_t attribute;
  Sgr expected;
};

// The result is built by position, so the order bold, underline, blink, reverse must match the
// member order of Sgr. In styled("37", "40", false, false, true) the last flag is blink.
Sgr styled(std::string foreground, std::string background, bool bold = false,
           bool underline = false, bool blink = false, bool reverse = false) {
  return {std::move(foreground), std::move(background), bold, underline, blink, reverse};
}

// Paints every case's attribute into consecutive cells of row 3, once as a first frame and
// once as a change from a plain screen, and checks what the terminal shows in both.
void expectColours(ColourDepth depth, const std::vector<ColourCase>& cases) {
  // Case i goes to column 1 + 2i counted from 1 and is read back at 2i counted from 0, so case 3
  // is found at column 6. A row has room for 40 cases, and the longest list here has 24. The gaps
  // make the renderer leave and re-enter the builder's default look between cases.
  ScreenBuilder builder;
  for (std::size_t i = 0; i < cases.size(); ++i)
    builder.cell(3, 1 + static_cast<int>(i) * 2, 'A', cases[i].attribute);

  Renderer painter(withDepth(depth));
  AnsiTerminalModel painted(kRows, kColumns);
  feedClean(painted, painter.render(builder.screen()));

  // The second path needs its own renderer and model: the plain frame comes first to give the
  // renderer something to compare with, so the second call goes through the change logic instead
  // of the full paint.
  Renderer differ(withDepth(depth));
  AnsiTerminalModel diffed(kRows, kColumns);
  feedClean(diffed, differ.render(ScreenPage{}));
  feedClean(diffed, differ.render(builder.screen()));

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int column = static_cast<int>(i) * 2;
    // The attribute is cast to int because a uint8_t would be streamed as a character, not as a
    // hex number.
    EXPECT_EQ(painted.cell(2, column).sgr, cases[i].expected)
        << "attribute " << std::hex << int(cases[i].attribute) << " painted";
    EXPECT_EQ(diffed.cell(2, column).sgr, cases[i].expected)
        << "attribute " << std::hex << int(cases[i].attribute) << " as a change";
  }
}

// The PC numbers colours with blue as bit 0 and red as bit 2, ANSI the other way round: attribute
// 0x01 becomes 34 and 0x04 becomes 31, while green keeps its place as 32. Bit 3 selects the bright
// range from 90 to 97. The top bit means blinking and not a bright background, so 0x9F is 97 on 44
// with blink.
TEST(RendererColours, SixteenColoursSwapRedAndBlue) {
  expectColours(ColourDepth::kColour16, {
                                            {0x00, colours("30", "40")},
                                            {0x01, colours("34", "40")},
                                            {0x02, colours("32", "40")},
                                            {0x03, colours("36", "40")},
                                            {0x04, colours("31", "40")},
                                            {0x05, colours("35", "40")},
                                            {0x06, colours("33", "40")},
                                            {0x07, colours("37", "40")},
                                            {0x08, colours("90", "40")},
                                            {0x09, colours("94", "40")},
                                            {0x0A, colours("92", "40")},
                                            {0x0B, colours("96", "40")},
                                            {0x0C, colours("91", "40")},
                                            {0x0D, colours("95", "40")},
                                            {0x0E, colours("93", "40")},
                                            {0x0F, colours("97", "40")},
                                            {0x10, colours("30", "44")},
                                            {0x30, colours("30", "46")},
                                            {0x4E, colours("93", "41")},
                                            {0x60, colours("30", "43")},
                                            {0x70, colours("30", "47")},
                                            {0x87, styled("37", "40", false, false, true)},
                                            {0x9F, styled("97", "44", false, false, true)},
                                            {0x1F, colours("97", "44")},
                                        });
}

// With eight colours the bright bit has no code of its own and turns into bold: 0x0E is 8 + 6,
// giving bold 33. In 0x8C the top bit adds blinking on top of that, so the cell is bold, blinking
// 31 on 40.
TEST(RendererColours, EightColoursShowBrightAsBold) {
  expectColours(ColourDepth::kColour8, {
                                           {0x07, colours("37", "40")},
                                           {0x0E, styled("33", "40", true)},
                                           {0x1E, styled("33", "44", true)},
                                           {0x09, styled("34", "40", true)},
                                           {0x04, colours("31", "40")},
                                           {0x8C, styled("31", "40", true, false, true)},
                                           {0x70, colours("30", "47")},
                                       });
}

// As the monochrome adapter reads the byte, except that text on a coloured background (the
// fields) is in reverse and nothing is underlined (the adapter underlines blue on black, the
// colour of the boxes' frames and padding).
TEST(RendererColours, MonochromeShowsTheFieldsInReverseAndUnderlinesNothing) {
  // SGR 39 and 49 are the terminal's default foreground and background, so no colour is chosen at
  // this depth. Underline is fixed to false for all the cases.
  const auto mono = [](bool bold, bool blink, bool reverse) {
    return styled("39", "49", bold, false, blink, reverse);
  };
  // A background other than black does not by itself mean reverse: 0x17 (grey on blue) is
  // reversed, but 0x10 (black on blue) is plain, while 0x70 (black on grey) is reversed again.
  // Bold follows the foreground's bright bit and blink follows the top bit, so 0xF0 is blinking
  // and reversed but not bold.
  expectColours(ColourDepth::kMonochrome, {
                                              {0x07, mono(false, false, false)},
                                              {0x0F, mono(true, false, false)},
                                              {0x70, mono(false, false, true)},
                                              {0x01, mono(false, false, false)},
                                              {0x09, mono(true, false, false)},
                                              {0x87, mono(false, true, false)},
                                              {0xF0, mono(false, true, true)},
                                              {0x17, mono(false, false, true)},   // a field
                                              {0x1F, mono(true, false, true)},    // one being typed
                                              {0x4B, mono(true, false, true)},    // the title
                                              {0x10, mono(false, false, false)},  // the desktop
                                              {0x03, mono(false, false, false)},  // a frame
                                          });
}

TEST(RendererColours, MonochromeBlackOnBlackShowsNothing) {
  ScreenBuilder builder;
  // These four attributes are black on black with each combination of the bright and blink bits,
  // and none of those may bring the letter back.
  builder.cell(1, 1, 'A', 0x00).cell(1, 2, 'B', 0x08).cell(1, 3, 'C', 0x80).cell(1, 4, 'D', 0x88);
  builder.cell(1, 5, 'E', 0x11);  // blue on blue is not black on black
  Renderer renderer(withDepth(ColourDepth::kMonochrome));
  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, renderer.render(builder.screen()));
  for (int column = 0; column < 4; ++column) {
    // The letter itself must be replaced by a blank. Without colours there is no black foreground
    // to hide it, so a letter sent here would be readable.
    EXPECT_EQ(terminal.cell(0, column).glyph, " ") << column;
    EXPECT_EQ(terminal.cell(0, column).sgr, Sgr{}) << "not even blinking: " << column;
  }
  EXPECT_EQ(terminal.cell(0, 4).glyph, "E");
}

TEST(RendererColours, TrueColourUsesTheVgaPalette) {
  // Indexed by the PC colour number, hence blue at 1 and red at 4. Entry 6 is brown, 170;85;0,
  // with its green halved, and so breaks the pattern of the other dark colours.
  const char* palette[16] = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                             "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                             "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                             "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
  std::vector<ColourCase> cases;
  // The 16 foregrounds are tried on a black background, so the attribute is simply the colour
  // number.
  for (int colour = 0; colour < 16; ++colour) {
    cases.push_back({static_cast<std::uint8_t>(colour),
                     colours(std::string("38;2;") + palette[colour], "48;2;0;0;0")});
  }
  // Backgrounds stop at 7 because bit 7 of the attribute is blink. The shift binds tighter than
  // the bitwise or, so colour 4 gives 0x4F.
  for (int colour = 0; colour < 8; ++colour) {
    cases.push_back({static_cast<std::uint8_t>(colour << 4 | 0x0F),
                     colours("38;2;255;255;255", std::string("48;2;") + palette[colour])});
  }
  expectColours(ColourDepth::kTrueColour, cases);
}

// --- Characters ---

ScreenPage everyByte() {
  // Code n sits at row n / 80, column n % 80: the 256 codes fill rows 0 to 2 and the first 16
  // columns of row 3, where code 255 is at (3, 15). The tests use the same division to find a
  // glyph again.
  ScreenPage screen;
  for (int code = 0; code < 256; ++code)
    screen.setCell(code / kColumns, code % kColumns, static_cast<std::uint8_t>(code), 0x07);
  return screen;
}

TEST(RendererCharacters, EveryByteShowsItsGlyphAndNoneIsSentAsAControl) {
  Renderer renderer;
  const std::string bytes = renderer.render(everyByte());
  // Codes such as 7, 10, 13 and 27 are controls to a terminal. Sent raw, they would ring, move the
  // cursor or open a sequence instead of showing the PC's glyph.
  EXPECT_TRUE(controlBytesOutsideSequences(bytes).empty());

  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, bytes);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(terminal.cell(code / kColumns, code % kColumns).glyph,
              platform::cp437::toUtf8(static_cast<std::uint8_t>(code)))
        << "code " << code;
  }
  // clang-format off
  const struct {
    // The loop above takes its expectations from toUtf8, so an error in that table could go
    // unnoticed there. These literal glyphs pin down selected entries independently.
    int code;
    const char* glyph;
  } known[] = {
      {0, " "},
      {1, "☺"},
      {7, "•"},
      {10, "◙"},
      {13, "♪"},
      {27, "←"},
      {127, "⌂"},
      {0xB3, "│"},
      {0xC9, "╔"},
      {0xDB, "█"},
      {0xE1, "ß"},
      {0x82, "é"},
      {0xFE, "■"},
      {255, " "},
  };
  // clang-format on
  for (const auto& k : known)
    EXPECT_EQ(terminal.cell(k.code / kColumns, k.code % kColumns).glyph, k.glyph) << k.code;
}

TEST(RendererCharacters, AsciiFallbackSendsOnlyPrintableAscii) {
  Renderer renderer(withDepth(ColourDepth::kColour16, false));
  const std::string bytes = renderer.render(everyByte());
  EXPECT_TRUE(controlBytesOutsideSequences(bytes).empty());
  // The cast matters where char is signed: a byte such as 0xC9 would be negative there and pass
  // the comparison.
  for (char byte : bytes) ASSERT_LT(static_cast<unsigned char>(byte), 0x80);

  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, bytes);
  // clang-format off
  const struct {
    // Line-drawing characters fall back to the nearest ASCII shape: 0xB3 becomes a bar, 0xC4 a
    // dash and the corner 0xC9 a plus sign.
    int code;
    const char* glyph;
  } known[] = {
      {0, " "},
      {'A', "A"},
      {'~', "~"},
      {0xB3, "|"},
      {0xC4, "-"},
      {0xC9, "+"},
      {0xB1, "#"},
      {255, " "},
  };
  // clang-format on
  for (const auto& k : known)
    EXPECT_EQ(terminal.cell(k.code / kColumns, k.code % kColumns).glyph, k.glyph) << k.code;
}

// A terminal that draws code page 437 gets the PC's own bytes, one per cell; the control codes,
// which it would act on, go as their ASCII stand-ins. Read back through a code page 437
// decoder, the screen shows every glyph.
TEST(RendererCharacters, CodePage437SendsThePcsOwnBytes) {
  // Replaces the UTF-8 charset that withDepth sets by default; the colour depth is kept.
  RenderOptions options = withDepth(ColourDepth::kColour8);
  options.charset = platform::Charset::kCp437;
  Renderer renderer(options);
  const std::string bytes = renderer.render(everyByte());
  EXPECT_TRUE(controlBytesOutsideSequences(bytes).empty());
  EXPECT_NE(bytes.find('\xC9'), std::string::npos) << "the frame's corner as its own byte";

  AnsiTerminalModel terminal(kRows, kColumns);
  // The model's glyphs are compared as UTF-8, so the output is translated first. The checks above
  // look at the untranslated bytes, which are what goes over the wire.
  feedClean(terminal, testing_support::cp437ToUtf8(bytes));
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    // Code 0 is left out of the controls on purpose. It is expected as toUtf8 gives it, a blank,
    // like the other codes that are not replaced.
    const bool control = (code > 0 && code < 0x20) || code == 0x7F;
    EXPECT_EQ(
        terminal.cell(code / kColumns, code % kColumns).glyph,
        control ? std::string(1, platform::cp437::toAscii(byte)) : platform::cp437::toUtf8(byte))
        << "code " << code;
  }
}

// --- Changes ---

TEST(RendererChanges, UnchangedFrameSendsNothing) {
  // An underline, a block and a hidden cursor: in none of these states may a repeated frame hide,
  // show, move or reshape the cursor.
  for (std::uint8_t startLine : {0x06, 0x00, 0x26}) {
    Renderer renderer;
    ScreenPage screen = ScreenBuilder(0x1F).text(2, 2, "Hello", 0x4E).screen();
    screen.cursor.startLine = startLine;
    EXPECT_FALSE(renderer.render(screen).empty());
    EXPECT_EQ(renderer.render(screen), "") << "start line " << int(startLine);
  }
}

// Bytes that changed in screen memory but show the same on the terminal send nothing.
TEST(RendererChanges, ACellThatLooksTheSameSendsNothing) {
  // One cell is drawn with the "before" pair, then changed to the "after" pair, which must look
  // identical at the given depth.
  struct Case {
    const char* what;
    ColourDepth depth;
    std::uint8_t before, after;  // characters
    std::uint8_t beforeAttribute, afterAttribute;
  };
  const Case cases[] = {
      {"blank to character 0", ColourDepth::kColour16, ' ', 0x00, 0x1F, 0x1F},
      {"character 0 to 255", ColourDepth::kColour16, 0x00, 0xFF, 0x1F, 0x1F},
      {"monochrome black on black", ColourDepth::kMonochrome, 'A', 'B', 0x00, 0x08},
  };
  for (const Case& c : cases) {
    Renderer renderer(withDepth(c.depth));
    ScreenPage screen;
    screen.setCell(7, 7, c.before, c.beforeAttribute);
    renderer.render(screen);
    screen.setCell(7, 7, c.after, c.afterAttribute);
    EXPECT_EQ(renderer.render(screen), "") << c.what;
    // A visible change must still get through after the silent one, which shows that the renderer
    // has not stopped following this cell.
    screen.setCell(7, 7, 'Z', 0x1E);
    EXPECT_NE(renderer.render(screen).find('Z'), std::string::npos) << c.what;
  }
}

TEST(RendererChanges, OneChangedCellCostsOnlyItsOwnBytes) {
  struct Case {
    const char* what;
    int row, column;
    std::uint8_t character, attribute;
    // The cursor rests here in both frames. The expected bytes therefore include the way from here
    // to the cell and, where writing the cell does not already end here, the way back.
    int cursorRow, cursorColumn;
    std::string expected;
  };
  // The return "\x1b[4A\r" takes five bytes against six for "\x1b[1;1H". In the blinking case the
  // cursor starts at column 1, a backspace reaches the cell, and writing the letter puts the
  // cursor back at column 1 with no further move. Attribute 0x87 differs from the 0x07 in effect
  // by blink alone, so "\x1b[5m" is enough.
  const Case cases[] = {
      // Back to the top-left corner: four rows up and a carriage return beat a CUP.
      {"same colours", 4, 9, 'X', 0x07, 0, 0, cup(4, 9) + "X\x1b[4A\r"},
      {"new colours", 4, 9, 'X', 0x1E, 0, 0, cup(4, 9) + "\x1b[93;44mX\x1b[4A\r"},
      {"blinking", 0, 0, 'X', 0x87, 0, 1, "\b\x1b[5mX"},
      // Past the right edge the cursor's place is unknown: only a CUP is sure.
      {"box drawing", 24, 79, 0xC9, 0x07, 0, 0, cup(24, 79) + "╔" + cup(0, 0)},
      {"cursor right behind", 12, 40, 'X', 0x07, 12, 41, "\bX"},
  };
  for (const Case& c : cases) {
    Renderer renderer;
    ScreenPage screen;
    screen.cursor.row = c.cursorRow;
    screen.cursor.column = c.cursorColumn;
    // The first frame leaves the cursor at a known place and attribute 0x07 in effect. The exact
    // strings above depend on both.
    renderer.render(screen);
    screen.setCell(c.row, c.column, c.character, c.attribute);
    EXPECT_EQ(renderer.render(screen), c.expected) << c.what;
  }
}

TEST(RendererChanges, AttributesInEffectAreRememberedAcrossFrames) {
  Renderer renderer;
  ScreenPage screen;
  renderer.render(screen);
  screen.setCell(5, 5, 'A', 0x1E);
  EXPECT_EQ(renderer.render(screen), cup(5, 5) + "\x1b[93;44mA\x1b[5A\r");
  // The bright yellow on blue from the previous frame is still in effect, so this cell costs a
  // move and one letter.
  screen.setCell(9, 9, 'B', 0x1E);
  EXPECT_EQ(renderer.render(screen), cup(9, 9) + "B\x1b[9A\r") << "no SGR sent twice";
  // 0x9E is 0x1E with the blink bit added, so blink is switched on and the colours are not
  // repeated.
  screen.setCell(9, 20, 'C', 0x9E);
  EXPECT_EQ(renderer.render(screen), cup(9, 20) + "\x1b[5mC\x1b[9A\r");
  // Here blink has to go away again. The expected sequence resets with 0, which also drops the
  // colours, so both of those follow in the same sequence.
  screen.setCell(9, 21, 'D', 0x07);
  EXPECT_EQ(renderer.render(screen), cup(9, 21) + "\x1b[0;37;40mD\x1b[9A\r");
}

TEST(RendererChanges, NearbyChangesOnARowNeedNoFullCursorMove) {
  Renderer renderer;
  ScreenPage screen;
  renderer.render(screen);
  screen.setCell(3, 10, 'A', 0x07);
  screen.setCell(3, 11, 'B', 0x07);
  screen.setCell(3, 13, 'C', 0x07);  // one unchanged blank between: rewritten
  screen.setCell(3, 40, 'D', 0x07);  // far: stepped over
  // After 'B' the blank at column 12 is sent again, since one byte is cheaper than a three-byte
  // "\x1b[C". After 'C' the cursor is at column 14, and column 40 is 26 further right: "\x1b[26C"
  // and "\x1b[41G" are both five bytes, and the tie goes to the column move, which counts from 1.
  EXPECT_EQ(renderer.render(screen), cup(3, 10) + "AB C\x1b[41GD\x1b[3A\r");
}

// One renderer lives through a long run of edits while a fresh one paints each resulting screen
// from nothing. Both terminals must look alike after each frame, which exposes a wrong belief
// about the cursor, the colours or the cells that would otherwise build up unseen.
TEST(RendererChanges, RenderingFrameByFrameShowsWhatAFullPaintShows) {
  // A deterministic stream of edits: cells, colours, cursor moves, shapes and visibility.
  std::uint32_t seed = 12345;
  // A linear congruential generator: the unsigned arithmetic wraps at 32 bits by definition, and
  // the upper half is used because the low bits of such generators repeat quickly. The range must
  // not be 0. The seed is captured by reference and runs on across the depths and wires, so
  // changing one loop changes the edits in the later ones.
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  const ColourDepth depths[] = {ColourDepth::kColour16, ColourDepth::kColour8,
                                ColourDepth::kMonochrome, ColourDepth::kTrueColour};
  for (ColourDepth depth : depths) {
    // UTF-8, ASCII, and code page 437 with an ANSI-BBS terminal's cursor moves only.
    for (int wire = 0; wire < 3; ++wire) {
      // Wire 0 is UTF-8 and wire 1 ASCII. Wire 2 starts as ASCII too and is then overwritten
      // below.
      RenderOptions options = withDepth(depth, wire == 0);
      if (wire == 2) {
        options.charset = platform::Charset::kCp437;
        options.ansiBbs = true;
      }
      // Output in code page 437 is translated for the model, and the other charsets go through as
      // they are. It is used for both terminals, so the translation cannot make them differ.
      const auto drawn = [&options](const std::string& bytes) {
        return options.charset == platform::Charset::kCp437 ? testing_support::cp437ToUtf8(bytes)
                                                            : bytes;
      };
      // Renderer, terminal and screen must outlive the frame loop and stay in step: each frame's
      // bytes make sense only on top of what the earlier ones left.
      Renderer renderer(options);
      AnsiTerminalModel terminal(kRows, kColumns);
      ScreenPage screen;
      for (int frame = 0; frame < 60; ++frame) {
        // Frames 0, 10, 20 and so on take up to 1999 edits and the others up to 39, so both dense
        // rewrites and scattered changes occur, and now and then a frame may have no cell edits at
        // all.
        const int edits = static_cast<int>(next(frame % 10 == 0 ? 2000 : 40));
        for (int e = 0; e < edits; ++e) {
          const int row = static_cast<int>(next(kRows));
          const int column = static_cast<int>(next(kColumns));
          // About one cell in four gets a random attribute and the rest 0x1F, so neighbours often
          // share their colours and the renderer has occasion to leave out colour sequences.
          screen.setCell(row, column, static_cast<std::uint8_t>(next(256)),
                         static_cast<std::uint8_t>(next(4) == 0 ? next(256) : 0x1F));
        }
        screen.cursor.row = static_cast<int>(next(kRows));
        screen.cursor.column = static_cast<int>(next(kColumns));
        // Underline, block, and both again with bit 0x20 set, which hides the cursor.
        const std::uint8_t shapes[] = {0x06, 0x00, 0x26, 0x20};
        screen.cursor.startLine = shapes[next(4)];
        feedClean(terminal, drawn(renderer.render(screen)));

        Renderer fresh(options);
        AnsiTerminalModel reference(kRows, kColumns);
        feedClean(reference, drawn(fresh.render(screen)));
        for (int row = 0; row < kRows; ++row)
          for (int column = 0; column < kColumns; ++column)
            ASSERT_EQ(terminal.cell(row, column), reference.cell(row, column))
                << "frame " << frame << " cell " << row << "," << column;
        ASSERT_EQ(terminal.cursorRow, reference.cursorRow) << "frame " << frame;
        ASSERT_EQ(terminal.cursorColumn, reference.cursorColumn) << "frame " << frame;
        ASSERT_EQ(terminal.cursorVisible, reference.cursorVisible) << "frame " << frame;
        // The shape of a hidden cursor cannot be seen and may differ: the long-lived renderer may
        // have sent one in an earlier frame that the fresh renderer had no need to send.
        if (reference.cursorVisible) {
          ASSERT_EQ(terminal.cursorShape, reference.cursorShape) << "frame " << frame;
        }
      }
    }
  }
}

TEST(RendererChanges, InvalidateAndNewOptionsRepaintEverything) {
  Renderer renderer;
  const ScreenPage screen = ScreenBuilder(0x1F).screen();
  const std::string first = renderer.render(screen);
  renderer.invalidate();
  // Byte for byte the first frame again, including the reset and clear at its start, although the
  // screen has not changed.
  EXPECT_EQ(renderer.render(screen), first);
  renderer.setOptions(withDepth(ColourDepth::kColour8));
  // A new, blank model is used on purpose. Had the renderer sent changes alone after the new
  // options, the bottom-right cell would still be empty here.
  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, renderer.render(screen));
  EXPECT_EQ(terminal.cell(24, 79).sgr, styled("37", "44", true));
}

// --- Cursor ---

// From a known place, the cursor goes by the shortest of CUP, CHA, CUF, CUB, CUU, CUD,
// backspaces, line feeds and a carriage return (CHA on a tie); the terminal model checks where it
// lands.
TEST(RendererCursor, MovesByTheShortestSequence) {
  struct Case {
    const char* what;
    int terminalRows, terminalColumns;  // a larger terminal centres the screen
    // Both places are in screen coordinates. The expected bytes are in terminal coordinates, with
    // the origin added.
    int fromRow, fromColumn, toRow, toColumn;
    std::string expected;
  };
  // Length decides. Three backspaces beat the four-byte "\x1b[3D", but eight to the left are
  // shorter as "\x1b[8D". From (8, 61) to (9, 26) a line feed and "\x1b[27G" take six bytes
  // against eight for "\x1b[10;27H". In 40 by 100 the screen starts at row 7, column 10, so its
  // first column is "\x1b[11G"; a carriage return would land outside it, at terminal column 0.
  const Case cases[] = {
      {"one right", 25, 80, 5, 10, 5, 11, "\x1b[C"},
      {"several right", 25, 80, 5, 10, 5, 15, "\x1b[5C"},
      {"one left", 25, 80, 5, 10, 5, 9, "\b"},
      {"three left", 25, 80, 5, 10, 5, 7, "\b\b\b"},
      {"eight left", 25, 80, 5, 70, 5, 62, "\x1b[8D"},
      {"to the first column", 25, 80, 5, 70, 5, 0, "\r"},
      {"far left", 25, 80, 5, 70, 5, 2, "\x1b[3G"},
      {"one down", 25, 80, 5, 10, 6, 10, "\n"},
      {"next field", 25, 80, 8, 61, 9, 26, "\n\x1b[27G"},
      {"one up", 25, 80, 5, 10, 4, 10, "\x1b[A"},
      {"far away", 25, 80, 2, 3, 20, 70, cup(20, 70)},
      {"centred, to the screen's first column", 40, 100, 5, 30, 5, 0, "\x1b[11G"},
      {"centred, one down", 40, 100, 5, 30, 6, 30, "\n"},
      {"centred, far away", 40, 100, 0, 0, 24, 79, cup(31, 89)},
  };
  for (const Case& c : cases) {
    const auto options = placeScreen(RenderOptions{}, c.terminalRows, c.terminalColumns);
    ASSERT_TRUE(options) << c.what;
    Renderer renderer(*options);
    AnsiTerminalModel terminal(c.terminalRows, c.terminalColumns);
    ScreenPage screen;
    screen.cursor.row = c.fromRow;
    screen.cursor.column = c.fromColumn;
    // This frame must be fed as well, though its bytes are not compared: it puts the model's
    // cursor at the starting place, from which the relative moves below are counted.
    feedClean(terminal, renderer.render(screen));
    screen.cursor.row = c.toRow;
    screen.cursor.column = c.toColumn;
    const std::string bytes = renderer.render(screen);
    EXPECT_EQ(bytes, c.expected) << c.what;
    feedClean(terminal, bytes);
    EXPECT_EQ(terminal.cursorRow, options->originRow + c.toRow) << c.what;
    EXPECT_EQ(terminal.cursorColumn, options->originColumn + c.toColumn) << c.what;
  }
}

// ANSI-BBS terminals have no CHA: the same moves by CUF, CUB, backspaces and CR.
TEST(RendererCursor, AnsiBbsMovesWithoutColumnAbsolute) {
  const struct {
    int fromColumn, toColumn;
    // From 70 to 2, "\x1b[68D" takes five bytes, as would a carriage return followed by "\x1b[2C";
    // the single sequence is the expected one.
    std::string expected;
  } cases[] = {{70, 2, "\x1b[68D"}, {5, 40, "\x1b[35C"}, {10, 7, "\b\b\b"}, {70, 0, "\r"}};
  for (const auto& c : cases) {
    RenderOptions options;
    options.ansiBbs = true;
    Renderer renderer(options);
    AnsiTerminalModel terminal(kRows, kColumns);
    ScreenPage screen;
    screen.cursor.row = 5;
    screen.cursor.column = c.fromColumn;
    feedClean(terminal, renderer.render(screen));
    screen.cursor.column = c.toColumn;
    const std::string bytes = renderer.render(screen);
    EXPECT_EQ(bytes, c.expected);
    feedClean(terminal, bytes);
    EXPECT_EQ(terminal.cursorColumn, c.toColumn);
  }
}

TEST(RendererCursor, VisibilityAndShapeAreSentOnlyWhenTheyChange) {
  struct Step {
    std::uint8_t startLine;
    int row, column;
    std::string expected;  // after the first frame, whose cells are left aside
  };
  const Step steps[] = {
      {0x06, 0, 0, ""},
      {0x00, 0, 0, "\x1b[1 q"},
      {0x26, 0, 0, "\x1b[?25l"},
      {0x20, 0, 0, ""},
      {0x00, 0, 0, "\x1b[?25h"},  // still a block: not sent again
      {0x06, 3, 4, cup(3, 4) + "\x1b[3 q"},
      {0x07, 3, 4, ""},
      {0x04, 3, 4, "\x1b[1 q"},
  };
  Renderer renderer;
  ScreenPage screen;
  // The first frame has to announce both shape and visibility, as the renderer cannot know what
  // the terminal had before. The first step then repeats that state and costs nothing.
  const std::string first = renderer.render(screen);
  EXPECT_NE(first.find("\x1b[3 q"), std::string::npos);
  EXPECT_NE(first.find("\x1b[?25h"), std::string::npos);
  for (const Step& step : steps) {
    screen.cursor.startLine = step.startLine;
    screen.cursor.row = step.row;
    screen.cursor.column = step.column;
    EXPECT_EQ(renderer.render(screen), step.expected) << "start line " << int(step.startLine);
  }
}

TEST(RendererCursor, NoShapesWhereTheTerminalHasNone) {
  RenderOptions options;
  options.cursorShapes = false;
  Renderer renderer(options);
  ScreenPage screen;
  // The output of a first frame and of a change from underline to block is searched together. The
  // page holds no text, so " q", the end of the shape sequence, cannot come from a cell.
  std::string bytes = renderer.render(screen);
  screen.cursor.startLine = 0;
  bytes += renderer.render(screen);
  EXPECT_EQ(bytes.find(" q"), std::string::npos);
  EXPECT_EQ(resetSequence(options).find(" q"), std::string::npos);
}

// The Linux console takes no DECSCUSR but has its own cursor sizes: insert (a block) and
// overtype (an underline) differ there too, and its default size comes back on the way out.
TEST(RendererCursor, TheLinuxConsoleGetsItsOwnCursorSizes) {
  RenderOptions options;
  options.cursorShapes = false;
  options.consoleCursor = true;
  Renderer renderer(options);
  ScreenPage screen;
  const std::string first = renderer.render(screen);
  EXPECT_NE(first.find("\x1b[?2c"), std::string::npos);
  const struct {
    std::uint8_t startLine;
    std::string expected;
  } steps[] = {{0x00, "\x1b[?6c"}, {0x03, ""}, {0x06, "\x1b[?2c"}, {0x26, "\x1b[?25l"}};
  for (const auto& step : steps) {
    screen.cursor.startLine = step.startLine;
    EXPECT_EQ(renderer.render(screen), step.expected) << "start line " << int(step.startLine);
  }
  EXPECT_EQ(first.find(" q"), std::string::npos);
  // The console's default size takes the place of the shape reset, between clearing the attributes
  // and showing the cursor.
  EXPECT_EQ(resetSequence(options), "\x1b[0m\x1b[?0c\x1b[?25h");
}

// Where the terminal's own cursor cannot be set up to show on the fields, the cell under the
// PC's cursor is marked instead: underlined in overtype, reversed in insert mode, the
// terminal's cursor hidden. A cell the cursor leaves gets
// its own look back, and a cell rewritten under the cursor stays marked.
TEST(RendererCursor, AMarkedCellStandsForTheCursorWhereTheTerminalsCannotShow) {
  RenderOptions options = withDepth(ColourDepth::kColour16);
  options.markCursorCell = true;
  Renderer renderer(options);
  ScreenBuilder builder(0x17);
  // Counted from 1, so 'A' is at (1, 5) and 'B' at (1, 6) in the calls below.
  builder.cell(2, 6, 'A', 0x17).cell(2, 7, 'B', 0x70);
  ScreenPage screen = builder.screen();
  AnsiTerminalModel terminal(kRows, kColumns);
  // Moves the cursor within row 1, renders and feeds the result. It captures by reference, so cell
  // edits made to the screen between calls are drawn by the next call.
  const auto showCursor = [&](int column, std::uint8_t startLine) {
    screen.cursor.row = 1;
    screen.cursor.column = column;
    screen.cursor.startLine = startLine;
    feedClean(terminal, renderer.render(screen));
  };
  const Sgr plain = colours("37", "44"), grey = colours("30", "47");
  // A mark is added to the cell's own colours and does not replace them, so the expected looks are
  // copies with one flag switched on.
  Sgr underlined = plain, reversed = plain, greyReversed = grey;
  underlined.underline = true;
  reversed.reverse = true;
  greyReversed.reverse = true;

  showCursor(5, 6);  // overtype, on 'A'
  EXPECT_FALSE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cell(1, 5).sgr, underlined);
  EXPECT_EQ(terminal.cell(1, 5).glyph, "A");
  showCursor(5, 0);  // insert
  EXPECT_EQ(terminal.cell(1, 5).sgr, reversed);
  showCursor(6, 0);  // on the black on grey 'B'
  EXPECT_EQ(terminal.cell(1, 5).sgr, plain) << "the cell left behind keeps its mark";
  EXPECT_EQ(terminal.cell(1, 6).sgr, greyReversed);
  // The cursor stays where it is while the cell under it changes. The new letter has to be written
  // with the mark, not with the plain look of 0x70.
  screen.setCell(1, 6, 'C', 0x70);
  showCursor(6, 0);
  EXPECT_EQ(terminal.cell(1, 6).glyph, "C");
  EXPECT_EQ(terminal.cell(1, 6).sgr, greyReversed) << "the rewritten cell lost its mark";
  // Hiding the cursor must take the mark away as well, since the mark is what stands for it.
  showCursor(6, 0x20);  // hidden
  EXPECT_EQ(terminal.cell(1, 6).sgr, grey);
  // A last sweep over the row finds an underline left behind on a cell that the checks above did
  // not look at.
  for (int column = 0; column < kColumns; ++column)
    EXPECT_FALSE(terminal.cell(1, column).sgr.underline) << column;
}

TEST(RendererCursor, HiddenBeforeDrawingAndClampedToTheScreen) {
  Renderer renderer;
  ScreenPage screen;
  renderer.render(screen);
  screen.setCell(1, 1, 'A', 0x07);
  screen.cursor.startLine = 0x20;
  // Row 25 and column 90 are both beyond the page and are expected to be pulled back to (24, 79).
  screen.cursor.row = 25;  // one past the last row, as after printing on it
  screen.cursor.column = 90;
  // Hiding comes before the first move, so the cursor is not seen running across the screen. From
  // (0, 0) a line feed and "\x1b[C" reach (1, 1) in four bytes against six for the full move. The
  // hidden cursor is still put in its final place at the end.
  EXPECT_EQ(renderer.render(screen), "\x1b[?25l\n\x1b[CA" + cup(24, 79));
}

TEST(RendererCursor, ResetLeavesDefaultAttributesAndAVisibleCursor) {
  Renderer renderer;
  // Blinking black on grey with a hidden cursor leaves the terminal far from its defaults, so the
  // reset has both attributes and visibility to restore.
  ScreenPage screen = ScreenBuilder(0xF0).screen();
  screen.cursor.startLine = 0x20;
  AnsiTerminalModel terminal(kRows, kColumns);
  feedClean(terminal, renderer.render(screen));
  feedClean(terminal, resetSequence(renderer.options()));
  EXPECT_EQ(terminal.sgr, Sgr{});
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cursorShape, 0);
}

// --- Placement ---

TEST(RendererPlacement, ScreenIsCentredInALargerTerminalAndCutToItsTop24RowsIn24) {
  struct Case {
    int rows, columns;
    // The place of the screen's top-left cell in the terminal, or nullopt where the terminal is
    // too small and placeScreen must refuse.
    std::optional<std::pair<int, int>> origin;
    int rowsShown = 25;
  };
  // clang-format off
  const Case cases[] = {
      {25, 80, std::pair{0, 0}},
      {40, 100, std::pair{7, 10}},
      {26, 81, std::pair{0, 0}},
      {27, 83, std::pair{1, 1}},
      {24, 80, std::pair{0, 0}, 24},
      {24, 100, std::pair{0, 10}, 24},
      {23, 80, std::nullopt},
      {24, 79, std::nullopt},
      {25, 79, std::nullopt},
      {0, 0, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto placed = placeScreen(RenderOptions{}, c.rows, c.columns);
    // Fatal, because the checks below read the expected origin, which exists only if both sides
    // agree that the screen fits.
    ASSERT_EQ(placed.has_value(), c.origin.has_value()) << c.rows << "x" << c.columns;
    if (placed) {
      EXPECT_EQ(placed->originRow, c.origin->first) << c.rows << "x" << c.columns;
      EXPECT_EQ(placed->originColumn, c.origin->second) << c.rows << "x" << c.columns;
      EXPECT_EQ(placed->rowsShown, c.rowsShown) << c.rows << "x" << c.columns;
    }
  }
}

// In 24 rows nothing is drawn for the bottom row, neither at first nor when it changes, so
// the terminal never scrolls or overwrites its last row; a cursor there is hidden.
TEST(RendererPlacement, The24RowTerminalGetsRows1To24Only) {
  const auto placed = placeScreen(RenderOptions{}, 24, 80);
  ASSERT_TRUE(placed);
  Renderer renderer(*placed);
  // The builder converts to a ScreenPage here without a call to screen(). Its rows count from 1,
  // so "last" is on the lowest visible row, 23, and "gone" on row 24, which does not fit.
  ScreenPage screen = ScreenBuilder(0x1F).text(24, 1, "last", 0x1F).text(25, 1, "gone", 0x4E);
  screen.cursor.row = 23;
  AnsiTerminalModel terminal(24, 80);
  feedClean(terminal, renderer.render(screen));
  EXPECT_EQ(terminal.text(23, 0, 4), "last");
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cursorRow, 23);

  // One change falls on the row that is cut off and one on the row above it. Just the second may
  // appear, giving "last Y" with the untouched blank at column 4.
  screen.setCell(24, 5, 'X', 0x4E);
  screen.setCell(23, 5, 'Y', 0x1F);
  screen.cursor.row = 24;
  feedClean(terminal, renderer.render(screen));
  EXPECT_EQ(terminal.text(23, 0, 6), "last Y");
  EXPECT_FALSE(terminal.cursorVisible);
}

TEST(RendererPlacement, CentredScreenIn100x40) {
  RenderOptions options;
  options.depth = ColourDepth::kColour16;
  // The origin works out as (40 - 25) / 2 = 7 rows and (100 - 80) / 2 = 10 columns, and the
  // positions below add it to the screen's own.
  const auto placed = placeScreen(options, 40, 100);
  ASSERT_TRUE(placed);
  Renderer renderer(*placed);
  ScreenPage screen = ScreenBuilder(0x1F).cell(1, 1, 'T', 0x1F).cell(25, 80, 'E', 0x4E).screen();
  screen.cursor.row = 2;
  screen.cursor.column = 3;
  AnsiTerminalModel terminal(40, 100);
  feedClean(terminal, renderer.render(screen));
  // setCell counts from 0, unlike the builder, so this cell shows at (7 + 12, 10 + 40) = (19, 50).
  // It is sent as a change, so the origin is checked on that path too and not just in the full
  // paint.
  screen.setCell(12, 40, 'M', 0x1F);
  feedClean(terminal, renderer.render(screen));

  EXPECT_EQ(terminal.cell(7, 10).glyph, "T");
  EXPECT_EQ(terminal.cell(7, 10).sgr, colours("97", "44"));
  EXPECT_EQ(terminal.cell(31, 89).glyph, "E");
  EXPECT_EQ(terminal.cell(19, 50).glyph, "M");
  // Two terminal corners and the cells right next to the screen on each side: row 6 above, column
  // 9 to the left, column 90 to the right and row 32 below. They must look like cells that were
  // never written, so the blue background may not spill over.
  const std::pair<int, int> outside[] = {{0, 0}, {6, 10}, {7, 9}, {7, 90}, {32, 10}, {39, 99}};
  for (auto [row, column] : outside)
    EXPECT_EQ(terminal.cell(row, column), testing_support::TerminalCell{}) << row << "," << column;
  EXPECT_EQ(terminal.cursorRow, 9);
  EXPECT_EQ(terminal.cursorColumn, 13);
}

// --- Too small ---

TEST(RendererTooSmall, RequestFitsTheTerminal) {
  struct Case {
    int rows, columns;
    // An expected row carries no leading blanks, so this test fixes the wording and the line
    // breaks but not the centring.
    std::vector<std::string> lines;  // the non-blank rows, each trimmed
  };
  // The text wraps at words and gets shorter as space runs out. At 40 columns the first line stops
  // after 38 characters, as " is" would make it 41. Two rows of 20 cannot hold the full request,
  // so the current size is dropped; a single row gets "Enlarge to 80x24", then the bare size, and
  // in one cell its first character. The message gives columns before rows, the reverse of the
  // arguments.
  const Case cases[] = {
      {23, 80, {"Please enlarge the window to 80x24 (it is now 80x23)"}},
      {30, 60, {"Please enlarge the window to 80x24 (it is now 60x30)"}},
      {10, 40, {"Please enlarge the window to 80x24 (it", "is now 40x10)"}},
      {3, 20, {"Please enlarge the", "window to 80x24 (it", "is now 20x3)"}},
      {2, 20, {"Please enlarge the", "window to 80x24"}},
      {1, 20, {"Enlarge to 80x24"}},
      {3, 7, {"Enlarge", "to", "80x24"}},  // a word as wide as the terminal
      {1, 5, {"80x24"}},
      {1, 1, {"8"}},
  };
  for (const Case& c : cases) {
    AnsiTerminalModel terminal(c.rows, c.columns);
    feedClean(terminal, renderTooSmall(c.rows, c.columns, true));
    EXPECT_FALSE(terminal.cursorVisible);
    std::vector<std::string> lines;
    for (int row = 0; row < c.rows; ++row) {
      std::string line = terminal.text(row, 0, c.columns);
      // On a blank row find_first_not_of returns npos and the erase empties the line. The next
      // search then finds nothing either, and npos + 1 wraps to 0, so that erase is harmless.
      line.erase(0, line.find_first_not_of(' '));
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.rows << "x" << c.columns;
  }
}

TEST(RendererTooSmall, RequestIsCentred) {
  AnsiTerminalModel terminal(23, 80);
  feedClean(terminal, renderTooSmall(23, 80, true));
  const std::string request = "Please enlarge the window to 80x24 (it is now 80x23)";
  // The request is 52 characters long, so it starts at column (80 - 52) / 2 = 14, and its single
  // line is in row (23 - 1) / 2 = 11.
  EXPECT_EQ(terminal.text(11, 14, 52), request);
  EXPECT_EQ(terminal.cell(11, 14).sgr, Sgr{});
}

TEST(RendererTooSmall, NothingButAClearOnAnEmptyTerminal) {
  // Zero and negative sizes must give the bare preparation: reset the attributes, hide the cursor,
  // clear. No move or text may follow, as there is no cell to put it in.
  EXPECT_EQ(renderTooSmall(0, 0, true), "\x1b[0m\x1b[?25l\x1b[2J");
  EXPECT_EQ(renderTooSmall(-3, 10, false), "\x1b[0m\x1b[?25l\x1b[2J");
}

}  // namespace
