// SPDX-License-Identifier: MIT
#pragma once
// Where the desk's commands write: standard output and standard error for the program, a
// text in memory for the tests.

#include <cstdio>
#include <string>
#include <string_view>

namespace desk {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
};

// Collects what is written, for the tests.
class TextOutput : public Output {
 public:
  void write(std::string_view text) override { text_ += text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Writes through a C stream; finish() tells whether any write, or the last flush, failed (a
// full disk, a closed pipe). With `before`, that output is flushed before each write, so that
// messages on standard error come in order with the lines of standard output.
class StreamOutput : public Output {
 public:
  explicit StreamOutput(std::FILE* stream, StreamOutput* before = nullptr)
      : stream_(stream), before_(before) {}
  void write(std::string_view text) override;
  // Flushes; false when a write failed.
  bool finish();

 private:
  std::FILE* stream_;
  StreamOutput* before_;
  bool failed_ = false;
};

// Where one command writes: what it was asked for, and the files it could not read.
struct Streams {
  Output& out;
  Output& errors;
};

// The columns a table written to the file descriptor should fit: the terminal's width when
// it is one, otherwise COLUMNS when it holds a number, otherwise 0 (no limit).
int outputWidth(int fileDescriptor);
// The width of the terminal (or console) the file descriptor writes to, or 0 when it is none.
int terminalWidth(int fileDescriptor);

}  // namespace desk
