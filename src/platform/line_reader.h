// SPDX-License-Identifier: MIT
#pragma once
// Cuts a stream of bytes into text lines, as the runtime's line input does. A line ends at a
// line feed, with or without a carriage return before it; a carriage return anywhere else is a
// byte of the line, like every other byte value. The bytes come in blocks from a source (a
// file, or bytes in memory), and a line is searched for its end a block at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform {

class LineReader {
 public:
  // Fills the front of `into` with the next bytes and gives how many; 0 at the end. May
  // throw FileError.
  using Source = std::function<std::size_t(std::span<char> into)>;

  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::size_t kNoLimit = SIZE_MAX;
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

  // Takes at most `byteLimit` bytes from the source into lines: past them, the reader is at
  // its end, whatever the source still holds.
  explicit LineReader(Source source, std::size_t byteLimit = kNoLimit);

  // The next line without its line end. A line longer than kMaxLine characters is cut there
  // and the rest of it skipped; a last line without a line end counts. At the end, and for a
  // line that does not end within the byte limit, FileError("Input past end of file").
  std::string readLine();
  bool atEnd();

  // Bytes taken into lines so far, line ends and skipped rests included.
  std::size_t taken() const { return taken_; }

 private:
  // Makes at least one unread byte available; false at the end of the source.
  bool fill();

  Source source_;
  std::size_t limit_;
  std::size_t taken_ = 0;
  std::unique_ptr<char[]> block_;  // kBlockSize bytes, once a block is read
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool sourceEnded_ = false;
  bool overLimit_ = false;
};

}  // namespace platform
