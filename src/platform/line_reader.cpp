// SPDX-License-Identifier: MIT
#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/file_error.h"

namespace platform {
namespace {

const char* const kPastEnd = "Input past end of file";

// Appends what still fits of `bytes` to a line kept to LineReader::kMaxLine characters.
void appendCut(std::string& line, const char* bytes, std::size_t count) {
  const std::size_t room = LineReader::kMaxLine - std::min(line.size(), LineReader::kMaxLine);
  line.append(bytes, std::min(count, room));
}

}  // namespace

LineReader::LineReader(Source source, std::size_t byteLimit)
    : source_(std::move(source)), limit_(byteLimit) {}

bool LineReader::fill() {
  if (position_ < filled_) return true;
  if (sourceEnded_) return false;
  // Left uninitialised: the source fills what is read, and filling 64 KB with zeros first
  // would cost more than reading an application file. (make_unique_for_overwrite says the
  // same, but the web build's C++ library does not have it yet.)
  if (!block_) block_.reset(new char[kBlockSize]);
  position_ = 0;
  filled_ = source_(std::span<char>(block_.get(), kBlockSize));
  sourceEnded_ = filled_ == 0;
  return !sourceEnded_;
}

bool LineReader::atEnd() {
  return overLimit_ || taken_ == limit_ || !fill();
}

std::string LineReader::readLine() {
  if (atEnd()) throw FileError(kPastEnd);
  std::string line;
  bool carriageReturn = false;  // the block so far ended in a CR: it may end the line
  while (fill()) {
    if (taken_ == limit_) {
      overLimit_ = true;
      throw FileError(kPastEnd);
    }
    const char* begin = block_.get() + position_;
    const std::size_t window = std::min(filled_ - position_, limit_ - taken_);
    const char* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', window));
    const std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - begin) : window;
    position_ += length + (lineFeed ? 1 : 0);
    taken_ += length + (lineFeed ? 1 : 0);
    if (length > 0) {
      if (carriageReturn) appendCut(line, "\r", 1);
      carriageReturn = begin[length - 1] == '\r';
      appendCut(line, begin, carriageReturn ? length - 1 : length);
    }
    if (lineFeed) return line;  // a CR just before it is part of the line end
  }
  if (carriageReturn) appendCut(line, "\r", 1);
  return line;
}

}  // namespace platform
