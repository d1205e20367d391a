// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/temporary_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

// The runtime message for a failed system call's error number.
FileError errorFor(int error) {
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
int writeAll(int fd, std::string_view bytes) {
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
int syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = 0;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
  ::close(fd);
  return error;
}

bool namesNoFile(std::string_view dosName) {
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  return dosName.empty() || dosName.back() == '\\' || dosName.back() == '/' ||
         dosName.back() == ':';
}

// Copies what remains to be read of `from` to `to`; the error number of a failure, or 0.
int copyRest(int from, int to) {
  std::string block(kBufferSize, '\0');
  for (;;) {
    const ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const int error =
            writeAll(to, std::string_view(block.data(), static_cast<std::size_t>(got))))
      return error;
  }
}

// Puts the file `target` names, as it is, under the name `backup` too, replacing what that
// name held; `target` itself stays as it is. A hard link where the file system has them,
// otherwise a copy, flushed to disk. Made under a temporary name and renamed, so that `backup`
// too always names one whole file. The error number of a failure, or 0; a target that is gone
// meanwhile leaves nothing to keep.
int keepReplacedFile(const fs::path& target, const fs::path& backup) {
  const int old = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old < 0) return errno == ENOENT ? 0 : errno;
  // While the lock stands, a link to the file is not taken for a stale temporary file.
  ::flock(old, LOCK_SH | LOCK_NB);
  std::random_device random;
  fs::path temporary;
  int error = 0;
  for (int attempt = 0;; ++attempt) {
    temporary = temporaryName(backup, static_cast<unsigned>(random()));
    if (::link(target.c_str(), temporary.c_str()) == 0) break;
    if (errno == EEXIST && attempt < 100) continue;
    if (errno == ENOENT) {
      ::close(old);
      return 0;
    }
    TemporaryFile copy = createTemporaryFile(backup);
    temporary = copy.path;
    error = copy.error;
    struct stat status {};
    if (error == 0 && ::fstat(old, &status) != 0) error = errno;
    if (error == 0) error = copyRest(old, copy.fd);
    if (error == 0 && ::fchmod(copy.fd, status.st_mode & 07777) != 0) error = errno;
    if (error == 0 && ::fsync(copy.fd) != 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), backup.c_str()) != 0) error = errno;
    if (copy.fd >= 0) ::close(copy.fd);
    if (error != 0 && copy.fd >= 0) ::unlink(temporary.c_str());
    ::close(old);
    return error;
  }
  if (::rename(temporary.c_str(), backup.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
  }
  ::close(old);
  return error;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TextFileWriter::Impl {
  fs::path target;
  fs::path backup;  // empty: the replaced file is not kept
  bool replacing = false;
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
    throw errorFor(error);
  }

  void flush() {
    const int error = writeAll(fd, buffer);
    buffer.clear();
    if (error != 0) fail(error);
  }
};

TextFileWriter::TextFileWriter(Dos& dos, std::string_view dosName, std::string_view backupName)
    : impl_(new Impl) {
  if (namesNoFile(dosName)) throw FileError("Bad file name");
  impl_->target = dos.hostPath(dosName);

  // Only a regular file may be replaced; one that may not be written stays as it is, as
  // opening it for output would have failed.
  struct stat existing {};
  const bool exists = ::stat(impl_->target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) throw FileError("Path/File access error");
  if (exists && ::access(impl_->target.c_str(), W_OK) != 0) throw errorFor(errno);
  impl_->replacing = exists;
  if (!backupName.empty()) {
    if (namesNoFile(backupName)) throw FileError("Bad file name");
    impl_->backup = dos.hostPath(backupName);
    if (impl_->backup == impl_->target) impl_->backup.clear();
  }

  // What an earlier save of this name left behind when it was cut short goes first.
  removeStaleTemporaryFiles(impl_->target);
  if (!impl_->backup.empty()) removeStaleTemporaryFiles(impl_->backup);

  // A hidden name, so that the directory search never offers a file half written.
  TemporaryFile temporary = createTemporaryFile(impl_->target);
  if (temporary.fd < 0) throw errorFor(temporary.error);
  impl_->fd = temporary.fd;
  impl_->temporary = temporary.path;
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
  // The file replaced is kept before the new one takes its name: at every moment the name
  // holds the old file or the new one, whole.
  if (file.replacing && !file.backup.empty())
    if (const int error = keepReplacedFile(file.target, file.backup); error != 0) file.fail(error);
  if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) file.fail(errno);
  file.temporary.clear();
  // Closed only now, so that the lock keeps the temporary file from being taken for a stale
  // one up to the rename. Its bytes are on disk already: fsync has told of any failure.
  ::close(file.fd);
  file.fd = -1;
  if (const int error = syncDirectory(file.target.parent_path()); error != 0) throw errorFor(error);
}

// ---------------------------------------------------------------------------------------------

struct TextFileReader::Impl {
  explicit Impl(std::size_t byteLimit)
      : lines([this](std::span<char> into) { return read(into); }, byteLimit) {}
  ~Impl() {
    if (fd >= 0) ::close(fd);
  }

  std::size_t read(std::span<char> into) {
    for (;;) {
      const ssize_t got = ::read(fd, into.data(), into.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw errorFor(errno);
    }
  }

  int fd = -1;
  LineReader lines;
};

TextFileReader::TextFileReader(Dos& dos, std::string_view dosPath, std::size_t byteLimit)
    : impl_(new Impl(byteLimit)) {
  if (namesNoFile(dosPath)) throw FileError("Bad file name");
  const fs::path path = dos.hostPath(dosPath);
  // Devices, FIFOs and directories are refused before they are opened: opening one may block
  // or act on a device.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw errno == ENOENT ? FileError("File not found") : errorFor(errno);
  if (!S_ISREG(status.st_mode)) throw FileError("Path/File access error");
  // O_NONBLOCK: should the file have been swapped for a FIFO meanwhile, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw errno == ENOENT ? FileError("File not found") : errorFor(errno);
  impl_->fd = fd;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    throw FileError("Path/File access error");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

TextFileReader::~TextFileReader() = default;

std::string TextFileReader::readLine() {
  if (impl_->fd < 0) throw FileError("Bad file number");
  return impl_->lines.readLine();
}

bool TextFileReader::atEnd() {
  return impl_->fd < 0 || impl_->lines.atEnd();
}

void TextFileReader::close() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
}

}  // namespace platform
