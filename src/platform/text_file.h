#pragma once
// Sequential text files, as the form writes and reads its application file. Failures throw
// FileError with the runtime message the operator is shown.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/file_error.h"

namespace platform {

// A file being written. It goes to a temporary file in the same directory, and only close()
// puts it in place, flushed to disk, replacing any file of that name whole: a failure at any
// point leaves an existing file as it was. Destroyed without close(), it leaves no trace.
class TextFileWriter {
 public:
  TextFileWriter(Dos& dos, std::string_view dosName);  // create or truncate
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // The bytes as they are: no translation of any kind. After close() or a failure they
  // throw FileError("Bad file number").
  void write(std::string_view text);      // without a line end
  void writeLine(std::string_view text);  // followed by carriage return and line feed
  // Puts the file in place. A second close() does nothing.
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A file being read, line by line.
class TextFileReader {
 public:
  // Opens only regular files ("File not found", "Path not found", "Path/File access error").
  TextFileReader(Dos& dos, std::string_view dosPath);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line without its line end (CR LF, or LF alone; a CR anywhere else is a byte of
  // the line, like every other byte value). A last line without a line end counts. Reads a
  // bounded amount: a line longer than kMaxLine characters is cut there and the rest of it
  // skipped. At the end of the file it throws FileError("Input past end of file"); after
  // close(), FileError("Bad file number").
  std::string readLine();
  bool atEnd();
  void close();

  static constexpr std::size_t kMaxLine = 255;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
