// SPDX-License-Identifier: MIT
#include "desk/application_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "platform/open_flags.h"
#include "platform/unique_fd.h"

namespace desk {

ApplicationReader::ApplicationReader() : labels_(form::buildFileLabels()) {}

const ApplicationRead& ApplicationReader::read(const std::string& path) {
  read_ = ApplicationRead{};
  bytes_.clear();
  const platform::UniqueFd file(::open(path.c_str(), platform::kOpenToReadBytesWithoutWaiting));
  if (!file.valid()) {
    read_.failure = std::strerror(errno);
    return read_;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    read_.failure = std::strerror(errno);
    return read_;
  }
  // Only ordinary files, as a load opens only those: a FIFO would wait for a writer.
  if (!S_ISREG(status.st_mode)) {
    read_.failure = S_ISDIR(status.st_mode) ? "Is a directory" : "not an ordinary file";
    return read_;
  }

  // Every block the line reader takes is kept, so that the check sees the bytes themselves,
  // line ends included.
  std::string readFailure;
  platform::LineReader lines(
      [&](std::span<char> into) -> std::size_t {
        for (;;) {
          const ssize_t got = ::read(file.get(), into.data(), into.size());
          if (got >= 0) {
            bytes_.append(into.data(), static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
          }
          if (errno == EINTR) continue;
          readFailure = std::strerror(errno);
          throw platform::FileError("Device I/O error");
        }
      },
      form::kApplicationReadLimit);
  read_.lines = form::readApplication(labels_, lines);
  if (!readFailure.empty()) {
    read_.failure = readFailure;
    return read_;
  }
  std::size_t end = lines.taken();
  try {
    read_.moreAfterLastLine = read_.lines.values && !lines.atEnd();
  } catch (const platform::FileError&) {
    read_.moreAfterLastLine = true;
  }
  if (!read_.lines.values) end = bytes_.size();
  read_.bytes = std::string_view(bytes_).substr(0, std::min(end, bytes_.size()));
  return read_;
}

}  // namespace desk
