// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/backup_file.h"
#include "platform/file_bytes.h"
#include "platform/file_checks.h"
#include "platform/name_lock.h"
#include "platform/save_rules.h"
#include "platform/temporary_file.h"
#include "platform/unique_fd.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Makes a rename in `directory` last: flushes the directory itself. A file system that
// cannot flush a directory has nothing to flush, and a directory that may be written but not
// read cannot be opened to flush it: the rename is done all the same, so neither is a failure.
int syncDirectory(const fs::path& directory) {
  const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return 0;
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return 0;
}

// Refuses, before anything is made, to replace what `name` stands for (`seen`) when this user
// may not: a directory; as the file itself, a link (never followed: the save would replace
// the link and keep what it points to) or anything else that is not a regular file, and one
// that may not be written, as opening it for output would have failed; in a sticky directory,
// another user's entry.
void checkReplaceable(const fs::path& name, const FileSeen& seen, bool isTheFile) {
  if (!seen.exists) return;
  const mode_t type = seen.status.st_mode & S_IFMT;
  if (type == S_IFDIR || (isTheFile && type != S_IFREG)) throw FileError("Path/File access error");
  if (isTheFile && ::access(name.c_str(), W_OK) != 0) throw fileErrorFor(errno);
  struct stat directory {};
  if (::stat(name.parent_path().c_str(), &directory) == 0 &&
      !mayRemove(directory, seen.status.st_uid))
    throw FileError("Permission denied");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TextFileWriter::Impl {
  Dos* dos = nullptr;
  std::string dosName;
  std::string backupName;  // empty: the replaced file is not kept
  fs::path target;
  fs::path backup;
  // What the two names stood for when the save began, to tell whether other saves of the
  // name came between.
  FileSeen targetSeen;
  FileSeen backupSeen;
  fs::path temporary;
  UniqueFd fd;
  std::string buffer;

  ~Impl() { discard(); }

  // Closes and removes the temporary file; the target stays as it was.
  void discard() {
    fd.reset();
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
  }

  [[noreturn]] void fail(int error) { fail(fileErrorFor(error)); }
  [[noreturn]] void fail(const FileError& error) {
    discard();
    throw error;
  }

  void flush() {
    const int error = writeAll(fd.get(), buffer);
    buffer.clear();
    if (error != 0) fail(error);
  }

  // The host names of the file and its backup, resolved as DOS resolves them.
  void resolve() {
    target = dos->hostPath(dosName);
    resolveBackup();
  }
  void resolveBackup() {
    backup.clear();
    if (!backupName.empty()) backup = dos->hostPath(backupName);
    if (backup == target) backup.clear();
  }

  // Keeps the file the save replaces (if any, and if it is to be kept) and renames the new
  // one over it, with the lock of the name held.
  void putInPlace();
};

TextFileWriter::TextFileWriter(Dos& dos, std::string_view dosName, std::string_view backupName)
    : impl_(std::make_unique<Impl>()) {
  if (namesNoFile(dosName)) throw FileError("Bad file name");
  if (!backupName.empty() && namesNoFile(backupName)) throw FileError("Bad file name");
  Impl& file = *impl_;
  file.dos = &dos;
  file.dosName = dosName;
  file.backupName = backupName;
  // One reading of a large directory serves both names (and none is made for a name that
  // stands as it is given).
  const Dos::ListingScope scope(dos);
  file.target = dos.hostPath(dosName);

  // What the save will replace is looked at first, so that a save refused leaves nothing.
  file.targetSeen = seeFile(file.target);
  checkReplaceable(file.target, file.targetSeen, true);

  // A hidden name, so that the directory search never offers a file half written. The
  // replacement of a file is made readable by this user alone, then given the permissions
  // of the file it replaces: never for a moment wider than those. With every name tried
  // taken, the save is refused at once, before any directory search: a million of them are
  // another user's plants, not what saves cut short left.
  const bool replacing = file.targetSeen.exists;
  TemporaryFile temporary = createTemporaryFile(file.target, replacing ? 0600 : 0666);
  if (!temporary.fd.valid()) throw fileErrorFor(temporary.error);
  file.fd = std::move(temporary.fd);
  file.temporary = temporary.path;
  if (replacing && ::fchmod(file.fd.get(), file.targetSeen.status.st_mode & 07777) != 0)
    file.fail(errno);

  // A refusal from here on removes the temporary file with the writer.
  file.resolveBackup();
  if (!file.backup.empty()) {
    file.backupSeen = seeFile(file.backup);
    checkReplaceable(file.backup, file.backupSeen, false);
  }

  // What an earlier save of this name left behind when it was cut short goes; this save's
  // own temporary file is locked, and stays.
  removeStaleTemporaryFiles(file.target);
  if (!file.backup.empty()) removeStaleTemporaryFiles(file.backup);
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::write(std::string_view text) {
  if (!impl_->fd.valid()) throw FileError("Bad file number");
  impl_->buffer.append(text);
  if (impl_->buffer.size() >= kSaveBufferSize) impl_->flush();
}

void TextFileWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextFileWriter::close() {
  Impl& file = *impl_;
  if (!file.fd.valid()) return;
  file.flush();
  if (::fsync(file.fd.get()) != 0) file.fail(errno);
  file.putInPlace();
  // Closed only now, so that the lock keeps the temporary file from being taken for a stale
  // one up to the rename. Its bytes are on disk already: fsync has told of any failure.
  file.fd.reset();
  if (const int error = syncDirectory(file.target.parent_path()); error != 0)
    throw fileErrorFor(error);
}

bool TextFileWriter::closeAsNew() {
  Impl& file = *impl_;
  if (!file.fd.valid()) return true;
  file.flush();
  if (::fsync(file.fd.get()) != 0) file.fail(errno);
  {
    const NameLock lock(file.target, kSaveLockLimit);
    if (lock.error() == ETIMEDOUT) file.fail(FileError(kLockedOut));
    if (lock.error() != 0) file.fail(lock.error());
    try {
      file.resolve();  // a save of the name in other letters may have made the file meanwhile
    } catch (const FileError&) {
      file.discard();
      throw;
    }
    // A second name for the new file: made only where the name is free, in one step.
    if (::link(file.temporary.c_str(), file.target.c_str()) != 0) {
      const int error = errno;
      file.discard();
      if (error == EEXIST) return false;
      throw fileErrorFor(error);
    }
    ::unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  file.fd.reset();
  if (const int error = syncDirectory(file.target.parent_path()); error != 0)
    throw fileErrorFor(error);
  return true;
}

void TextFileWriter::Impl::putInPlace() {
  const NameLock lock(target, kSaveLockLimit);
  if (lock.error() == ETIMEDOUT) fail(FileError(kLockedOut));
  if (lock.error() != 0) fail(lock.error());
  // Resolved again: a save of the name in other letters may have made the file meanwhile.
  try {
    resolve();
  } catch (const FileError&) {
    discard();
    throw;
  }
  const FileSeen now = seeFile(target);
  if (now.exists && !S_ISREG(now.status.st_mode)) fail(ELOOP);

  // The file replaced is kept before the new one takes its name: at every moment the name
  // holds the old file or the new one, whole.
  BackupStep backupStep;
  if (now.exists && !backup.empty()) {
    const FileSeen kept = seeFile(backup);
    // Other saves of the name came between this one's start and now. One of them made the
    // file this one began with the backup; a second would be pushed out unkept.
    if (!sameAs(targetSeen, now) && kept.exists && !sameAs(backupSeen, kept) &&
        !sameAs(targetSeen, kept))
      fail(FileError(kSavedMeanwhile));
    // A backup that is already another name of the same file needs nothing.
    if (!kept.exists || !sameFile(kept.status, now.status))
      if (const int error = backupStep.keep(target, now, backup); error != 0) fail(error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    backupStep.undo();
    fail(error);
  }
  temporary.clear();
}

// ---------------------------------------------------------------------------------------------

struct TextFileReader::Impl {
  explicit Impl(std::size_t byteLimit)
      : lines([this](std::span<char> into) { return read(into); }, byteLimit) {}

  std::size_t read(std::span<char> into) {
    for (;;) {
      const ssize_t got = ::read(fd.get(), into.data(), into.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw fileErrorFor(errno);
    }
  }

  UniqueFd fd;
  LineReader lines;
};

TextFileReader::TextFileReader(Dos& dos, std::string_view dosPath, std::size_t byteLimit)
    : impl_(std::make_unique<Impl>(byteLimit)) {
  if (namesNoFile(dosPath)) throw FileError("Bad file name");
  const fs::path path = dos.hostPath(dosPath);
  // Devices, FIFOs and directories are refused before they are opened: opening one may block
  // or act on a device.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw errno == ENOENT ? FileError("File not found") : fileErrorFor(errno);
  if (!S_ISREG(status.st_mode)) throw FileError("Path/File access error");
  // O_NONBLOCK: should the file have been swapped for a FIFO meanwhile, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw errno == ENOENT ? FileError("File not found") : fileErrorFor(errno);
  impl_->fd.reset(fd);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    throw FileError("Path/File access error");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

TextFileReader::~TextFileReader() = default;

std::string TextFileReader::readLine() {
  if (!impl_->fd.valid()) throw FileError("Bad file number");
  return impl_->lines.readLine();
}

bool TextFileReader::atEnd() {
  return !impl_->fd.valid() || impl_->lines.atEnd();
}

void TextFileReader::close() {
  impl_->fd.reset();
}

}  // namespace platform
