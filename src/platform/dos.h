#pragma once
// The disk operating system's drive, directory and search services, on the host's file
// system. There is one drive, C:, whose root is the host's "/". Paths use backslashes; names
// resolve as DOS would (an exact match first, then without regard to case; trailing blanks
// of a file name disregarded); longer host names appear under short 8.3 aliases.
// The current directory is the emulated machine's own: the process's working directory is
// read once, at start, and never changed.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_names.h"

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
  // Writes the current directory of a drive (0 = the current drive, 3 = C) into `text`,
  // without drive letter and leading backslash, ended by a character 0; empty for the root.
  // Each name shows in its upper-case 8.3 form. A text shorter than 64 characters, or a drive
  // that does not exist, leaves the text alone. A host directory deeper than DOS allows (63
  // characters) lengthens the text rather than cut the path: a cut path would name another
  // directory, or none, when it is made current again.
  void GetDirectory(int drive, std::string& text) const;
  // Makes `path` (optional drive letter, absolute or relative) the current directory of its
  // drive. False, and nothing changed, when it fails.
  bool SetDirectory(std::string_view path);

  // The directory search, with the 8.3 wildcard rules of MatchesWildcard (short_names.h) in
  // the directory the pattern names. Attribute 0 lists ordinary files only (read-only
  // included; a link to one counts): no directories, no hidden (dot) files, no devices,
  // sockets or FIFOs; other attributes are taken as 0. Names show in their upper-case 8.3
  // form, in the order of those names (a host directory has no order of its own that stays
  // the same). `name` must hold at least 12 characters, or nothing is done; it is filled with
  // blanks and then gets the next name, or stays blank when there is none. FindFirst ends a
  // search that is still open.
  void FindFirst(int attribute, std::string_view pattern, std::string& name);
  void FindNext(std::string& name);
  void EndSearch();

  // The host path a DOS path names (relative paths from the current directory), resolved as
  // DOS would. For a file that does not exist yet, its directory is resolved and the name
  // kept as given, trailing blanks removed. Throws FileError("Path not found") when a
  // directory does not exist or the path names another drive, FileError("Bad file name")
  // for a path holding a character 0.
  std::filesystem::path hostPath(std::string_view dosPath) const;

 private:
  struct Search;
  using Path = std::filesystem::path;

  // The 8.3 names of a host directory's entries, each as it was shown before; nothing when
  // the directory cannot be read.
  std::optional<std::vector<ShortNamedEntry>> namesIn(const Path& directory) const;
  // The entry of `directory` that a DOS name stands for (only directories with
  // `wantDirectory`).
  std::optional<std::string> findEntry(const Path& directory, const std::string& name,
                                       bool wantDirectory) const;
  // The directory the first `count` names lead to from `directory`, as DOS walks them.
  std::optional<Path> walk(Path directory, const std::vector<std::string>& names,
                           std::size_t count) const;

  Path current_;  // host path of C:'s current directory, absolute
  std::unique_ptr<Search> search_;
  // The aliases shown so far, by directory: a name once shown keeps opening the same file
  // or directory while others come and go (the pick list returns to a directory by the name
  // it read before it started).
  mutable std::map<Path, RememberedNames> shownNames_;
};

}  // namespace platform
