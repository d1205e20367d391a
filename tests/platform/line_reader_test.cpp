// SPDX-License-Identifier: MIT
// Lines cut from bytes that arrive in blocks of any size: a line end split between two blocks,
// over-long lines, and the limit on the bytes taken.

#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace {

using platform::FileError;
using platform::LineReader;
using Lines = std::vector<std::string>;

// A source that hands out `bytes` at most `blockSize` bytes at a time, and counts what it gave.
struct MemorySource {
  std::string bytes;
  std::size_t blockSize;
  std::size_t given = 0;

  LineReader::Source source() {
    return [this](std::span<char> into) {
      const std::size_t count = std::min({blockSize, into.size(), bytes.size() - given});
      std::memcpy(into.data(), bytes.data() + given, count);
      given += count;
      return count;
    };
  }
};

// Every line up to the end, and the message that ended the reading.
struct ReadOut {
  Lines lines;
  std::string end;
};
ReadOut ReadAll(LineReader& reader) {
  ReadOut out;
  for (;;) {
    try {
      out.lines.push_back(reader.readLine());
    } catch (const FileError& error) {
      out.end = error.what();
      EXPECT_TRUE(reader.atEnd());
      return out;
    }
  }
}

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 7, LineReader::kBlockSize};

TEST(LineReader, CutsLinesTheSameWhereverTheBlocksEnd) {
  const std::string x300(300, 'x');
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},  // a last line without a line end counts
      {"", {}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"A\rB\r\r\n", {"A\rB\r"}},  // only the CR just before the LF ends the line
      {"\r\r\r\n\r", {"\r\r", "\r"}},
      {"A\r", {"A\r"}},
      {std::string("\0\x1A\xFF\x80\r\n", 6), {std::string("\0\x1A\xFF\x80", 4)}},
      // Cut to 255 characters, the rest of the line skipped, also a CR at the cut.
      {x300 + "\r\nNEXT\n", {x300.substr(0, 255), "NEXT"}},
      {std::string(254, 'y') + "\r\r\n", {std::string(254, 'y') + "\r"}},
      {std::string(255, 'y') + "\r\r\n", {std::string(255, 'y')}},
  };
  for (const auto& c : cases) {
    for (const std::size_t blockSize : kBlockSizes) {
      MemorySource memory{c.bytes, blockSize};
      LineReader reader(memory.source());
      const ReadOut out = ReadAll(reader);
      EXPECT_EQ(out.lines, c.lines)
          << ::testing::PrintToString(c.bytes) << " in blocks of " << blockSize;
      EXPECT_EQ(out.end, "Input past end of file");
      EXPECT_EQ(reader.taken(), c.bytes.size());
    }
  }
}

TEST(LineReader, PastTheByteLimitTheBytesReadAsEndedAndNoMoreIsAskedFor) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t limit;
    Lines lines;
  } cases[] = {
      {"LinesWithinTheLimit", "AB\r\nCD\r\n", 8, {"AB", "CD"}},
      {"LastLineWithoutLineEndAtTheLimit", "AB\r\nCD", 6, {"AB", "CD"}},
      {"LineEndPastTheLimit", "AB\r\nCD\r\n", 7, {"AB"}},
      {"LineWithoutEndPastTheLimit", "AB\r\n" + std::string(100'000, 'z'), 1000, {"AB"}},
      {"RestAfterTheLinesTaken", "AB\r\n" + std::string(100'000, 'z') + "\n", 4, {"AB"}},
  };
  for (const auto& c : cases) {
    for (const std::size_t blockSize : kBlockSizes) {
      MemorySource memory{c.bytes, blockSize};
      LineReader reader(memory.source(), c.limit);
      const ReadOut out = ReadAll(reader);
      EXPECT_EQ(out.lines, c.lines) << c.what << " in blocks of " << blockSize;
      EXPECT_EQ(out.end, "Input past end of file") << c.what;
      EXPECT_LE(reader.taken(), c.limit) << c.what;
      // One block read ahead at most, never the rest of the bytes.
      EXPECT_LE(memory.given, std::min(c.bytes.size(), c.limit + blockSize)) << c.what;
    }
  }
}

TEST(LineReader, AFailingSourceFailsTheRead) {
  LineReader reader([](std::span<char>) -> std::size_t { throw FileError("Device I/O error"); });
  try {
    reader.readLine();
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "Device I/O error");
  }
}

}  // namespace
