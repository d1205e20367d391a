#include "platform/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The runtime message for a failed system call's error number.
FileError ErrorFor(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError("Disk full");
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError("Permission denied");
    case ENOENT:
    case ENOTDIR:
      return FileError("Path not found");
    case ENAMETOOLONG:
    case EINVAL:
      return FileError("Bad file name");
    case EISDIR:
    case ELOOP:
    case ENXIO:
      return FileError("Path/File access error");
    default:
      return FileError("Device I/O error");
  }
}

// Ignores SIGXFSZ while it lives, so that a write past the file-size limit fails with EFBIG
// instead of ending the program.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// Writes all of `bytes`, or gives the error number of the failure.
int WriteAll(int fd, std::string_view bytes) {
  FileSizeSignalIgnored noSignal;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Makes a rename in `directory` last: flushes the directory itself. A file system that
// cannot flush a directory has nothing to flush, and a directory that may be written but not
// read cannot be opened to flush it: the rename is done all the same, so neither is a failure.
int SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = 0;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
  ::close(fd);
  return error;
}

bool NamesNoFile(std::string_view dosName) {
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  return dosName.empty() || dosName.back() == '\\' || dosName.back() == '/' ||
         dosName.back() == ':';
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TextFileWriter::Impl {
  fs::path target;
  fs::path temporary;
  int fd = -1;
  std::string buffer;

  ~Impl() { discard(); }

  // Closes and removes the temporary file; the target stays as it was.
  void discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
  }

  [[noreturn]] void fail(int error) {
    discard();
    throw ErrorFor(error);
  }

  void flush() {
    const int error = WriteAll(fd, buffer);
    buffer.clear();
    if (error != 0) fail(error);
  }
};

TextFileWriter::TextFileWriter(Dos& dos, std::string_view dosName) : impl_(new Impl) {
  if (NamesNoFile(dosName)) throw FileError("Bad file name");
  impl_->target = dos.hostPath(dosName);
  const fs::path directory = impl_->target.parent_path();

  // Only a regular file may be replaced; one that may not be written stays as it is, as
  // opening it for output would have failed.
  struct stat existing {};
  const bool exists = ::stat(impl_->target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) throw FileError("Path/File access error");
  if (exists && ::access(impl_->target.c_str(), W_OK) != 0) throw ErrorFor(errno);

  // A hidden name, so that the directory search never offers a file half written.
  std::random_device random;
  const std::string stem = "." + impl_->target.filename().string() + ".";
  for (int attempt = 0; impl_->fd < 0; ++attempt) {
    const fs::path candidate = directory / (stem + std::to_string(random() % 1000000) + ".tmp");
    // O_EXCL: never an existing file, nor the target of a link placed there.
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      impl_->fd = fd;
      impl_->temporary = candidate;
    } else if (errno != EEXIST || attempt == 100) {
      throw ErrorFor(errno);
    }
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists && ::fchmod(impl_->fd, existing.st_mode & 07777) != 0) impl_->fail(errno);
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::write(std::string_view text) {
  if (impl_->fd < 0) throw FileError("Bad file number");
  impl_->buffer.append(text);
  if (impl_->buffer.size() >= kBufferSize) impl_->flush();
}

void TextFileWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextFileWriter::close() {
  Impl& file = *impl_;
  if (file.fd < 0) return;
  file.flush();
  if (::fsync(file.fd) != 0) file.fail(errno);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) file.fail(errno);
  if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) file.fail(errno);
  file.temporary.clear();
  if (const int error = SyncDirectory(file.target.parent_path()); error != 0) throw ErrorFor(error);
}

// ---------------------------------------------------------------------------------------------

struct TextFileReader::Impl {
  int fd = -1;
  std::string buffer;
  std::size_t position = 0;
  bool endOfFile = false;

  ~Impl() {
    if (fd >= 0) ::close(fd);
  }

  // Makes at least one unread byte available; false at the end of the file.
  bool fill() {
    if (position < buffer.size()) return true;
    if (endOfFile) return false;
    buffer.resize(kBufferSize);
    position = 0;
    for (;;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        buffer.clear();
        throw ErrorFor(errno);
      }
      buffer.resize(static_cast<std::size_t>(got));
      endOfFile = got == 0;
      return got > 0;
    }
  }
};

TextFileReader::TextFileReader(Dos& dos, std::string_view dosPath) : impl_(new Impl) {
  if (NamesNoFile(dosPath)) throw FileError("Bad file name");
  const fs::path path = dos.hostPath(dosPath);
  // Devices, FIFOs and directories are refused before they are opened: opening one may block
  // or act on a device.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw errno == ENOENT ? FileError("File not found") : ErrorFor(errno);
  if (!S_ISREG(status.st_mode)) throw FileError("Path/File access error");
  // O_NONBLOCK: should the file have been swapped for a FIFO meanwhile, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw errno == ENOENT ? FileError("File not found") : ErrorFor(errno);
  impl_->fd = fd;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    throw FileError("Path/File access error");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

TextFileReader::~TextFileReader() = default;

std::string TextFileReader::readLine() {
  Impl& file = *impl_;
  if (file.fd < 0) throw FileError("Bad file number");
  if (!file.fill()) throw FileError("Input past end of file");
  std::string line;
  bool carriageReturn = false;  // a CR read but not kept yet: it may end the line
  while (file.fill()) {
    const char c = file.buffer[file.position++];
    if (c == '\n') return line;
    if (carriageReturn && line.size() < kMaxLine) line += '\r';
    carriageReturn = c == '\r';
    if (!carriageReturn && line.size() < kMaxLine) line += c;
  }
  if (carriageReturn && line.size() < kMaxLine) line += '\r';
  return line;
}

bool TextFileReader::atEnd() {
  if (impl_->fd < 0) return true;
  return !impl_->fill();
}

void TextFileReader::close() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
}

}  // namespace platform
