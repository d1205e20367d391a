#pragma once
// The disk operating system's drive, directory and search services, on the host's file
// system. There is one drive, C:, whose root is the host's "/". Paths use backslashes; names
// resolve as DOS would (an exact match first, then without regard to case; trailing blanks
// of a file name disregarded); longer host names appear under short 8.3 aliases.
// The current directory is the emulated machine's own: the process's working directory is
// read once, at start, and never changed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Dos {
 public:
  // Starts with the current directory of C: at `startDirectory` (the process's working
  // directory when empty).
  explicit Dos(std::filesystem::path startDirectory = {});
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // The current drive: 0 for A, 1 for B, 2 for C.
  int GetDrive() const;
  // Makes a drive current; a drive that does not exist leaves the current one.
  void SelectDrive(int drive);
  // Writes the drive's current directory (0 = the current drive) into `text`, without drive
  // letter and leading backslash, ended by a character 0; empty for the root. A text shorter
  // than 64 characters is left alone.
  void GetDirectory(int drive, std::string& text) const;
  // Makes `path` (optional drive letter, absolute or relative) the current directory of its
  // drive. False, and nothing changed, when it fails.
  bool SetDirectory(std::string_view path);

  // The directory search, with the 8.3 wildcard rules. Attribute 0 lists ordinary files only
  // (read-only included): no directories, no hidden (dot) files, no devices, sockets or FIFOs.
  // `name` must hold at least 12 characters; it is filled with blanks and then gets the next
  // name (up to 12 characters), or stays blank when there is none.
  void FindFirst(int attribute, std::string_view pattern, std::string& name);
  void FindNext(std::string& name);
  void EndSearch();

  // The host path a DOS path names (relative paths from the current directory), resolved as
  // DOS would. For a file that does not exist yet, its directory is resolved and the name
  // kept as given. Throws FileError("Path not found") when a directory does not exist.
  std::filesystem::path hostPath(std::string_view dosPath) const;

 private:
  struct Search;
  std::filesystem::path current_;  // host path of C:'s current directory
  std::unique_ptr<Search> search_;
};

}  // namespace platform
