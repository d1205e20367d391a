// SPDX-License-Identifier: MIT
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
#include "platform/line_reader.h"

namespace platform {

// A file being written. It goes to a temporary file in the same directory, and only close()
// puts it in place, flushed to disk, replacing any file of that name whole: a failure at any
// point leaves an existing file as it was. Destroyed without close(), it leaves no trace;
// what an earlier writer of the same name left when it was cut short, the next one removes.
class TextFileWriter {
 public:
  // Creates or truncates the file `dosName`. With a `backupName`, a file it replaces is kept
  // under that name (replacing what that name held) as part of close().
  TextFileWriter(Dos& dos, std::string_view dosName, std::string_view backupName = {});
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // The bytes as they are: no translation of any kind. After close() or a failure they
  // throw FileError("Bad file number").
  void write(std::string_view text);      // without a line end
  void writeLine(std::string_view text);  // followed by carriage return and line feed
  // Puts the file in place. A second close() does nothing.
  void close();
  // Puts the file in place only where no file has its name, whatever other saves of the name
  // do meanwhile: false, with nothing written, where one has (this writer is then closed).
  // Never replaces, so no backup is kept.
  bool closeAsNew();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A file being read, line by line (the lines as LineReader cuts them).
class TextFileReader {
 public:
  // Opens only regular files ("File not found", "Path not found", "Path/File access error").
  // Past `byteLimit` bytes taken into lines the file reads as ended, so that a file far larger
  // than any the caller accepts is refused at once instead of being read to its end.
  TextFileReader(Dos& dos, std::string_view dosPath, std::size_t byteLimit = LineReader::kNoLimit);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line without its line end, cut to kMaxLine characters. At the end of the file
  // (or of the byte limit) it throws FileError("Input past end of file"); after close(),
  // FileError("Bad file number").
  std::string readLine();
  bool atEnd();
  void close();

  static constexpr std::size_t kMaxLine = LineReader::kMaxLine;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
