// SPDX-License-Identifier: MIT
// The application file written and read on Win32, as the POSIX build does it: the new file
// goes to a locked temporary file beside the target, flushed to the disk, and is renamed over
// the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) with the
// lock of the name held; the file it replaces is first given the backup name too (a hard link,
// or a copy where the file system has none), so that at every moment each name holds one
// whole file.

#include <io.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <random>

#include "platform/file_handles_win32.h"
#include "platform/name_lock.h"
#include "platform/save_rules.h"
#include "platform/temporary_file.h"
#include "platform/text_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD kRenameOver = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// A device of the system (CON, NUL, COM1, ...), which a name in any directory stands for.
bool isDevice(const fs::path& path) {
  wchar_t full[MAX_PATH];
  const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 4 && length < MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

// What a name stood for at one moment, looked at without following a link.
struct FileSeen {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  win32::FileIdentity identity;
  LARGE_INTEGER size{};
  FILETIME written{};
};

FileSeen seeFile(const fs::path& name) {
  FileSeen seen;
  if (isDevice(name)) {
    seen.exists = true;
    return seen;
  }
  const win32::Handle file = win32::openFile(name, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!file.valid() || !win32::identify(file.get(), seen.identity)) return seen;
  seen.exists = true;
  seen.directory = (seen.identity.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  seen.regular = win32::isRegularFile(file.get());
  ::GetFileSizeEx(file.get(), &seen.size);
  ::GetFileTime(file.get(), nullptr, nullptr, &seen.written);
  return seen;
}

bool sameFile(const FileSeen& a, const FileSeen& b) {
  return a.identity.volume == b.identity.volume && a.identity.indexHigh == b.identity.indexHigh &&
         a.identity.indexLow == b.identity.indexLow;
}

// Whether `now` is the file `then` saw: the same file, or a regular file of the same size and
// time of writing (as a backup copy is of the file it copies).
bool sameAs(const FileSeen& then, const FileSeen& now) {
  if (then.exists != now.exists) return false;
  if (!then.exists || sameFile(then, now)) return true;
  return then.regular && now.regular && then.size.QuadPart == now.size.QuadPart &&
         ::CompareFileTime(&then.written, &now.written) == 0;
}

// Refuses, before anything is made, to replace what `name` stands for when it may not be: a
// directory; as the file itself, anything that is not a regular file (a link, a device) and a
// read-only file, as opening it for output would have failed.
void checkReplaceable(const FileSeen& seen, bool isTheFile) {
  if (!seen.exists) return;
  if (seen.directory || (isTheFile && !seen.regular)) throw FileError("Path/File access error");
  if (isTheFile && (seen.identity.attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw FileError("Permission denied");
}

// A second name of a file under a temporary name of the backup, held open and locked so that
// no other save takes it for a stale temporary file.
struct SecondName {
  fs::path path;
  win32::Handle file;
  int error = 0;
};

SecondName linkBeside(const fs::path& name, const fs::path& beside) {
  std::random_device random;
  SecondName link;
  for (int attempt = 1;; ++attempt) {
    link.path = temporaryName(beside, static_cast<unsigned>(random()));
    if (::CreateHardLinkW(link.path.c_str(), name.c_str(), nullptr)) {
      link.file = win32::openFile(link.path, GENERIC_READ | DELETE, OPEN_EXISTING);
      if (link.file.valid()) win32::lockAtOnce(link.file.get());
      return link;
    }
    link.error = win32::lastErrno();
    if (link.error != EEXIST || attempt == kTemporaryNameAttempts) {
      link.path.clear();
      return link;
    }
  }
}

// `replaced`, the file `target` names, under a new temporary name of `backup`: a hard link,
// or a copy (with its attributes and times) where the file system has none.
SecondName stage(const fs::path& target, const FileSeen& replaced, const fs::path& backup) {
  SecondName staged = linkBeside(target, backup);
  if (!staged.path.empty()) {
    if (sameFile(seeFile(staged.path), replaced)) return staged;
    // The name was swapped for another file between the look and the link.
    staged.file.reset();
    ::DeleteFileW(staged.path.c_str());
    return {{}, {}, ELOOP};
  }
  if (staged.error == EEXIST) return staged;
  TemporaryFile copy = createTemporaryFile(backup, 0600);
  if (!copy.fd.valid()) return {{}, {}, copy.error};
  copy.fd.reset();
  if (!::CopyFileW(target.c_str(), copy.path.c_str(), FALSE)) {
    const int error = win32::lastErrno();
    ::DeleteFileW(copy.path.c_str());
    return {{}, {}, error};
  }
  win32::Handle file =
      win32::openFile(copy.path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING);
  if (file.valid()) {
    ::FlushFileBuffers(file.get());
    win32::lockAtOnce(file.get());
  }
  return {copy.path, std::move(file), 0};
}

// Keeps the file a save replaces under the backup name; undo() gives the backup name back
// what it held before.
class BackupStep {
 public:
  BackupStep() = default;
  ~BackupStep() {
    aside_.file.reset();
    if (!aside_.path.empty()) ::DeleteFileW(aside_.path.c_str());
  }
  BackupStep(const BackupStep&) = delete;
  BackupStep& operator=(const BackupStep&) = delete;

  int keep(const fs::path& target, const FileSeen& replaced, const fs::path& backup) {
    SecondName staged = stage(target, replaced, backup);
    if (staged.path.empty()) return staged.error;
    // The backup about to be replaced gets a second name until the save is in place. A file
    // that is open cannot be renamed over, nor can another name of it: the handles go first.
    if (seeFile(backup).exists) aside_ = linkBeside(backup, backup);
    aside_.file.reset();
    staged.file.reset();
    if (!::MoveFileExW(staged.path.c_str(), backup.c_str(), kRenameOver)) {
      const int error = win32::lastErrno();
      ::DeleteFileW(staged.path.c_str());
      return error;
    }
    backup_ = backup;
    kept_ = true;
    return 0;
  }

  void undo() {
    if (!kept_) return;
    kept_ = false;
    aside_.file.reset();
    if (aside_.path.empty()) {
      ::DeleteFileW(backup_.c_str());
    } else if (::MoveFileExW(aside_.path.c_str(), backup_.c_str(), kRenameOver)) {
      aside_.path.clear();
    }
  }

 private:
  fs::path backup_;
  SecondName aside_;
  bool kept_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TextFileWriter::Impl {
  Dos* dos = nullptr;
  std::string dosName;
  std::string backupName;
  fs::path target;
  fs::path backup;
  FileSeen targetSeen;
  FileSeen backupSeen;
  fs::path temporary;
  UniqueFd fd;
  std::string buffer;

  ~Impl() { discard(); }

  void discard() {
    fd.reset();
    if (!temporary.empty()) ::DeleteFileW(temporary.c_str());
    temporary.clear();
  }

  [[noreturn]] void fail(int error) { fail(fileErrorFor(error)); }
  [[noreturn]] void fail(const FileError& error) {
    discard();
    throw error;
  }

  void flush() {
    const int error = win32::writeAll(win32::handleOf(fd.get()), buffer);
    buffer.clear();
    if (error != 0) fail(error);
  }

  void flushToDisk() {
    flush();
    if (!::FlushFileBuffers(win32::handleOf(fd.get()))) fail(win32::lastErrno());
  }

  void resolve() {
    try {
      target = dos->hostPath(dosName);
      resolveBackup();
    } catch (const FileError&) {
      discard();
      throw;
    }
  }
  void resolveBackup() {
    backup.clear();
    if (!backupName.empty()) backup = dos->hostPath(backupName);
    if (backup == target) backup.clear();
  }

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
  const Dos::ListingScope scope(dos);
  file.target = dos.hostPath(dosName);
  file.targetSeen = seeFile(file.target);
  checkReplaceable(file.targetSeen, true);

  TemporaryFile temporary = createTemporaryFile(file.target);
  if (!temporary.fd.valid()) throw fileErrorFor(temporary.error);
  file.fd = std::move(temporary.fd);
  file.temporary = temporary.path;

  file.resolveBackup();
  if (!file.backup.empty()) {
    file.backupSeen = seeFile(file.backup);
    checkReplaceable(file.backupSeen, false);
  }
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
  file.flushToDisk();
  file.putInPlace();
  file.fd.reset();
}

bool TextFileWriter::closeAsNew() {
  Impl& file = *impl_;
  if (!file.fd.valid()) return true;
  file.flushToDisk();
  {
    const NameLock lock(file.target, kSaveLockLimit);
    if (lock.error() == ETIMEDOUT) file.fail(FileError(kLockedOut));
    if (lock.error() != 0) file.fail(lock.error());
    file.resolve();
    // Without MOVEFILE_REPLACE_EXISTING the rename is made only where the name is free.
    if (!::MoveFileExW(file.temporary.c_str(), file.target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const int error = win32::lastErrno();
      file.discard();
      if (error == EEXIST) return false;
      throw fileErrorFor(error);
    }
    file.temporary.clear();
  }
  file.fd.reset();
  return true;
}

void TextFileWriter::Impl::putInPlace() {
  const NameLock lock(target, kSaveLockLimit);
  if (lock.error() == ETIMEDOUT) fail(FileError(kLockedOut));
  if (lock.error() != 0) fail(lock.error());
  resolve();
  const FileSeen now = seeFile(target);
  if (now.exists && !now.regular) fail(ELOOP);
  BackupStep backupStep;
  if (now.exists && !backup.empty()) {
    const FileSeen kept = seeFile(backup);
    if (!sameAs(targetSeen, now) && kept.exists && !sameAs(backupSeen, kept) &&
        !sameAs(targetSeen, kept))
      fail(FileError(kSavedMeanwhile));
    if (!kept.exists || !sameFile(kept, now))
      if (const int error = backupStep.keep(target, now, backup); error != 0) fail(error);
  }
  if (!::MoveFileExW(temporary.c_str(), target.c_str(), kRenameOver)) {
    const int error = win32::lastErrno();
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
    DWORD got = 0;
    const DWORD wanted = into.size() > INT_MAX ? INT_MAX : static_cast<DWORD>(into.size());
    if (!::ReadFile(file.get(), into.data(), wanted, &got, nullptr))
      throw fileErrorFor(win32::lastErrno());
    return got;
  }

  win32::Handle file;
  LineReader lines;
};

TextFileReader::TextFileReader(Dos& dos, std::string_view dosPath, std::size_t byteLimit)
    : impl_(std::make_unique<Impl>(byteLimit)) {
  if (namesNoFile(dosPath)) throw FileError("Bad file name");
  const fs::path path = dos.hostPath(dosPath);
  // Devices and directories are refused before they are opened: opening one may block or act
  // on a device.
  const FileSeen seen = seeFile(path);
  if (!seen.exists) throw FileError("File not found");
  if (!seen.regular) throw FileError("Path/File access error");
  impl_->file = win32::openFile(path, GENERIC_READ, OPEN_EXISTING);
  if (!impl_->file.valid()) {
    const int error = win32::lastErrno();
    throw error == ENOENT ? FileError("File not found") : fileErrorFor(error);
  }
  if (!win32::isRegularFile(impl_->file.get())) throw FileError("Path/File access error");
}

TextFileReader::~TextFileReader() = default;

std::string TextFileReader::readLine() {
  if (!impl_->file.valid()) throw FileError("Bad file number");
  return impl_->lines.readLine();
}

bool TextFileReader::atEnd() {
  return !impl_->file.valid() || impl_->lines.atEnd();
}

void TextFileReader::close() {
  impl_->file.reset();
}

}  // namespace platform
