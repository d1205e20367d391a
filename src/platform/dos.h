// SPDX-License-Identifier: MIT
#pragma once
// The disk operating system's drive, directory and search services, on the host's file
// system. On a POSIX system there is one drive, C:, whose root is the host's "/"; on Windows
// the drives are the system's, with their letters. Paths use backslashes; names
// resolve as DOS would (an exact match first, then without regard to case; trailing blanks
// of a file name disregarded); longer host names appear under short 8.3 aliases.
// A name is looked for without listing a directory first (the exact host name, and the
// directories walked to reach the current one); only then is the directory read.
// The current directory is the emulated machine's own: the process's working directory is
// read once, at start, and never changed.

#include <filesystem>
#include <functional>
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
  // directory when empty). `checkShutdown` is called between the entries of a directory
  // being read and named; it throws to end the run from outside (Backend::checkShutdown).
  explicit Dos(std::filesystem::path startDirectory = {}, std::function<void()> checkShutdown = {});
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // While one lives, each host directory is read at most once: what was read is kept for the
  // calls that follow, and let go when the last one ends. Every call below keeps one for its
  // own length; a caller that makes several calls in a row may keep one around them all.
  class ListingScope {
   public:
    explicit ListingScope(const Dos& dos) : dos_(dos) { ++dos_.keeping_; }
    ~ListingScope() { dos_.release(); }
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

   private:
    const Dos& dos_;
  };

  // The current drive: 0 for A, 1 for B, 2 for C.
  int GetDrive() const;
  // Makes a drive current; a drive that does not exist leaves the current one.
  void SelectDrive(int drive);
  // Writes the current directory of a drive (0 = the current drive, 3 = C) into `text`,
  // without drive letter and leading backslash, ended by a character 0; empty for the root.
  // Each name shows in its upper-case 8.3 form (a directory that cannot be listed shows the
  // names below it as they are, upper-cased when they are 8.3 names). A text shorter than 64
  // characters, or a drive that does not exist, leaves the text alone. A host directory
  // deeper than DOS allows (63 characters) lengthens the text rather than cut the path: a cut
  // path would name another directory, or none, when it is made current again. What it
  // writes leads back to the same directory through the names walked to reach it, with no
  // directory listed.
  void GetDirectory(int drive, std::string& text) const;
  // Makes `path` (optional drive letter, absolute or relative) the current directory of its
  // drive. False, and nothing changed, when it fails.
  bool SetDirectory(std::string_view path);

  // The directory search, with the 8.3 wildcard rules of matchesWildcard (short_names.h) in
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

  // What the names have cost so far.
  struct Work {
    std::size_t directoriesRead = 0;
    std::size_t aliasesWorkedOut = 0;
  };
  Work work() const;

  // What is held now: the directory listings kept (none once the last ListingScope has
  // ended), and whether a search is open, with its matches.
  std::size_t listingsKept() const { return listings_.size(); }
  bool searchOpen() const { return search_ != nullptr; }

 private:
  struct Search;
  struct Listing;
  using Path = std::filesystem::path;
  // A name that was shown for a host entry; `walked` for a directory on the way to a
  // directory that was current.
  struct Shown {
    std::string name;
    bool walked = false;
  };

  void release() const;
  // The entries of a host directory, read once while a ListingScope lives; null when the
  // directory cannot be read.
  Listing* listing(const Path& directory) const;
  // The name DOS shows for an entry of `directory`.
  std::string shownName(const Path& directory, const std::string& host) const;
  void remember(const Path& directory, const std::string& host, const std::string& name,
                bool walked) const;
  // A directory on the way to the current one, or walked before, that a DOS name stands for.
  std::optional<std::string> walkedEntry(const Path& directory, const std::string& name) const;
  // The entry of `directory` that a DOS name stands for (only directories with
  // `wantDirectory`).
  std::optional<std::string> findEntry(const Path& directory, const std::string& name,
                                       bool wantDirectory) const;
  // The directory the first `count` names lead to from `directory`, as DOS walks them.
  std::optional<Path> walk(Path directory, const std::vector<std::string>& names,
                           std::size_t count) const;

  // The current directory of a drive (0 for A) that exists: current_ for the current drive,
  // the one it had last for another, else its root.
  std::optional<Path> directoryOf(int drive) const;

  Path current_;                     // host path of the current drive's current directory, absolute
  std::map<int, Path> otherDrives_;  // the current directories of the other drives used
  std::function<void()> checkShutdown_;
  std::unique_ptr<Search> search_;
  // The names shown so far, by directory and host name: an alias once shown keeps opening the
  // same file or directory while others come and go, and a directory walked through can be
  // walked through again by its shown name when its parent cannot be listed. Only names
  // that were shown are kept, never a whole directory's.
  mutable std::map<Path, std::map<std::string, Shown>> shown_;
  mutable int keeping_ = 0;
  mutable std::map<Path, std::unique_ptr<Listing>> listings_;
  mutable Work work_;
};

}  // namespace platform
