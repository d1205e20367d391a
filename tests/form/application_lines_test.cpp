// SPDX-License-Identifier: MIT
// The application file's layout: the 21 values as its 22 lines and back, and what the load
// command makes of bytes as a file may hold them.

#include "form/application_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/application_prefixes.h"

namespace {

using form::ApplicationValues;
using form::FromLines;
using form::kApplicationLineCount;
using form::LinesRead;
using form::ToLines;
using Lines = std::vector<std::string>;

const form::FileLabelTable kLabels = form::buildFileLabels();

using testing_support::kApplicationPrefixes;
static_assert(testing_support::kApplicationPrefixCount == kApplicationLineCount);

// "v1" to "v21": each value names its field.
ApplicationValues numberedValues() {
  ApplicationValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = "v" + std::to_string(i + 1);
  return values;
}

// The lines that carry `values`, written out from the layout.
Lines linesOf(const ApplicationValues& values) {
  Lines lines;
  for (std::size_t line = 0; line < kApplicationLineCount; ++line) {
    const std::size_t field = line < 6 ? line : line - 1;
    lines.push_back(line == 6 ? "" : kApplicationPrefixes[line] + values[field]);
  }
  return lines;
}

std::string crlf(const Lines& lines, const char* end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// What the load command makes of `bytes`: read as it reads a file, through the line reader
// with its byte limit, in blocks of `blockSize`.
LinesRead readBytes(const std::string& bytes, std::size_t blockSize = 4096) {
  std::size_t given = 0;
  platform::LineReader reader(
      [&](std::span<char> into) {
        const std::size_t count = std::min({blockSize, into.size(), bytes.size() - given});
        std::memcpy(into.data(), bytes.data() + given, count);
        given += count;
        return count;
      },
      form::kApplicationReadLimit);
  return form::readApplication(kLabels, reader);
}

TEST(ApplicationLines, EachValueGoesAfterItsPrefixWithLineSevenEmpty) {
  ApplicationValues values = numberedValues();
  values[0] = "";            // an empty value leaves the label's blank
  values[4] = " 12 Elm Rd";  // a leading blank shows as a second blank after the colon
  values[5] = "\x01\xB0\xFF";
  const form::ApplicationLines lines = ToLines(kLabels, values);
  EXPECT_EQ(Lines(lines.begin(), lines.end()), linesOf(values));
  EXPECT_EQ(lines[0], "NAME: ");
  EXPECT_EQ(lines[4], "ADDRESS:  12 Elm Rd");
  EXPECT_EQ(lines[5], "         \x01\xB0\xFF");
  EXPECT_EQ(lines[21], "OTHER ADDRESS: v21");
}

TEST(ApplicationLines, ValuesComeBackAsTheyWereWritten) {
  const ApplicationValues cases[] = {
      numberedValues(),
      ApplicationValues{},  // every value empty
      [] {
        ApplicationValues v = numberedValues();
        v[2] = "MM/DD/YY";
        v[3] = " -   -   -";  // a trimmed, untouched phone mask
        v[16] = "YY/MM";
        v[7] = std::string(200, 'x') + "\r";  // a CR that is no line end
        return v;
      }(),
  };
  for (const ApplicationValues& values : cases) {
    const form::ApplicationLines lines = ToLines(kLabels, values);
    EXPECT_EQ(FromLines(kLabels, lines).values, values);
    EXPECT_EQ(readBytes(crlf(Lines(lines.begin(), lines.end()))).values, values);
  }
}

TEST(ApplicationLines, PrefixesAreDroppedAndLineSevenAndTheRestIgnored) {
  Lines lines = linesOf(numberedValues());
  lines[0] = "NAME: Ann";
  lines[5] = "         ";   // nine blanks: an empty second address line
  lines[6] = "line seven";  // ignored
  lines.push_back("a twenty-third line");
  const LinesRead read = FromLines(kLabels, lines);
  ASSERT_TRUE(read.values) << read.error;
  ApplicationValues expected = numberedValues();
  expected[0] = "Ann";
  expected[5] = "";
  EXPECT_EQ(*read.values, expected);
}

TEST(ApplicationLines, LinesThatCarryNoValues) {
  const Lines whole = linesOf(numberedValues());
  const struct {
    const char* what;
    Lines lines;
    std::string error;
  } cases[] = {
      {"None", {}, "Input past end of file"},
      {"TwentyOne", Lines(whole.begin(), whole.end() - 1), "Input past end of file"},
      {"LineShorterThanItsPrefix",
       [&] {
         Lines l = whole;
         l[9] = "BBS SOFT";
         return l;
       }(),
       "Illegal function call"},
      {"LastLineShorterThanItsPrefix",
       [&] {
         Lines l = whole;
         l[21] = "OTHER";
         return l;
       }(),
       "Illegal function call"},
      {"SecondAddressLineShorterThanNine",
       [&] {
         Lines l = whole;
         l[5] = "        ";
         return l;
       }(),
       "Illegal function call"},
      // A line long enough that does not begin with its prefix: another kind of file.
      {"PrefixInOtherLetters",
       [&] {
         Lines l = whole;
         l[0] = "name: Ann";
         return l;
       }(),
       "Not an application file"},
      {"SecondAddressLineNotBlank",
       [&] {
         Lines l = whole;
         l[5] = "xxxxxxxxx";
         return l;
       }(),
       "Not an application file"},
      {"LastPrefixOtherwise",
       [&] {
         Lines l = whole;
         l[21] = "OTHER ADRESS:  v21";
         return l;
       }(),
       "Not an application file"},
  };
  for (const auto& c : cases) {
    const LinesRead read = FromLines(kLabels, c.lines);
    EXPECT_FALSE(read.values) << c.what;
    EXPECT_EQ(read.error, c.error) << c.what;
  }
}

// `text` in UTF-16, little-endian, with its byte-order mark.
std::string utf16(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (const char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// Bytes as a file may hold them, read as the load command reads them.
TEST(ApplicationLines, ReadFromBytes) {
  ApplicationValues values = numberedValues();
  const std::string file = crlf(linesOf(values));
  std::string binary;
  for (int i = 0; i < 100'000; ++i) {
    const char c = static_cast<char>(i * 7 % 256);
    binary += (c == '\n' || c == '\r') ? 'x' : c;
  }
  Lines hugeLine = linesOf(values);
  hugeLine[0] = "NAME: " + std::string(8'000'000, 'x');
  Lines longLine = linesOf(values);
  longLine[0] = "NAME: " + std::string(1000, 'x');  // cut to 255 characters in all
  ApplicationValues cut = values;
  cut[0] = std::string(255 - 6, 'x');
  // Every line `length` characters long, the value after the prefix all "x".
  const auto longLines = [](std::size_t length) {
    Lines lines;
    for (const char* prefix : kApplicationPrefixes)
      lines.push_back(prefix + std::string(length - std::strlen(prefix), 'x'));
    return lines;
  };
  ApplicationValues cutValues;
  for (std::size_t i = 0; i < cutValues.size(); ++i) {
    const char* prefix = kApplicationPrefixes[i < 6 ? i : i + 1];
    cutValues[i] = std::string(255 - std::strlen(prefix), 'x');
  }

  const struct {
    const char* what;
    std::string bytes;
    std::optional<ApplicationValues> values;
    std::string error;
  } cases[] = {
      {"AsWritten", file, values, ""},
      {"LineFeedsOnly", crlf(linesOf(values), "\n"), values, ""},
      {"NoLineEndAfterTheLast", file.substr(0, file.size() - 2), values, ""},
      {"LongLineCut", crlf(longLine), cut, ""},
      {"HugeTailAfterTheLines", file + std::string(20'000'000, 'z'), values, ""},
      {"Empty", "", std::nullopt, "Input past end of file"},
      // The file as a text editor saves it in UTF-16: a NUL after every letter.
      {"Utf16", utf16(file), std::nullopt, "Not an application file"},
      {"BinaryWithoutLineEnds", binary, std::nullopt, "Input past end of file"},
      // Far more than 22 lines can hold before the first has ended: refused at the limit.
      {"HugeLine", crlf(hugeLine), std::nullopt, "Input past end of file"},
      // Over-long lines are cut; the limit counts the bytes taken, their skipped rests too.
      {"LongLinesWithinTheLimit", crlf(longLines(2000)), cutValues, ""},
      {"LongLinesPastTheLimit", crlf(longLines(4000)), std::nullopt, "Input past end of file"},
  };
  for (const auto& c : cases) {
    const LinesRead read = readBytes(c.bytes);
    EXPECT_EQ(read.values, c.values) << c.what;
    EXPECT_EQ(read.error, c.error) << c.what;
  }
}

}  // namespace
