// SPDX-License-Identifier: MIT
#pragma once
// DOS 8.3 names for host file names: which host names already are 8.3 names, the short
// aliases ("LONGNA~1.APP") that stand for the others, and the wildcard match of a directory
// search.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// True for a name of 1 to 8 characters, optionally followed by a "." and 1 to 3 characters,
// made only of characters that a DOS file name may hold (dos_name_characters.h; lower-case
// letters count, as DOS shows them in upper case).
bool isShortName(std::string_view name);

struct ShortNamedEntry {
  std::string host;       // the name on the host
  std::string shortName;  // the upper-case 8.3 name DOS shows for it
};

// The 8.3 names handed out before in one directory, by host name.
using RememberedNames = std::map<std::string, std::string>;

// The 8.3 names of one host directory's entries, each worked out when first asked for.
//
// Every host name gets an 8.3 name unique within the directory. A name handed out before
// (`remembered`) is kept while its entry is there, unless another entry's host name is that
// very 8.3 name; so a name shown once keeps naming the same file when other files come and
// go. Then the host names that are 8.3 names keep their own (in upper case; of names equal
// but for case, the first in byte order), and the others, in byte order, get the first free
// alias of their cleaned-up base and extension with "~1", "~2" and so on.
//
// Aliases fall into families, by the first character of their base and by their extension,
// and no two families can make the same alias: the alias of one entry costs only its own
// family's. Within a family the search for a free number goes on from where it last stopped,
// instead of trying every number from 1 again for each name.
class ShortNames {
 public:
  // `sortedHostNames`: the names of one directory, each once, sorted by bytes.
  // `betweenEntries` is called between entries while names are worked out (it may throw to
  // stop the work).
  explicit ShortNames(std::vector<std::string> sortedHostNames,
                      const RememberedNames& remembered = {},
                      std::function<void()> betweenEntries = {});

  std::size_t size() const { return hosts_.size(); }
  const std::string& host(std::size_t index) const { return hosts_[index]; }
  // The index of the entry with this host name, if there is one.
  std::optional<std::size_t> find(std::string_view host) const;
  // The 8.3 name of an entry.
  const std::string& shortName(std::size_t index);
  // The entry whose 8.3 name is `name` (upper case), if there is one.
  std::optional<std::size_t> withShortName(std::string_view name);
  // Works out every entry's 8.3 name.
  void assignAll();
  // Works out the 8.3 names that a search for `pattern` (matchesWildcard) could match: the
  // entries' own names and the aliases of the families whose first character and extension
  // the pattern lets through. The others may stay unnamed (knownShortName).
  void assignMatching(std::string_view pattern);
  // The 8.3 name of an entry if it has been worked out, else null.
  const std::string* knownShortName(std::size_t index) const {
    return shortNames_[index].empty() ? nullptr : &shortNames_[index];
  }

  // How many aliases have been worked out.
  std::size_t aliasesWorkedOut() const { return aliasesWorkedOut_; }

 private:
  struct AliasParts {
    std::string base;       // cleaned up, upper case, never empty
    std::string extension;  // cleaned up, upper case, at most three characters
  };
  static AliasParts partsOf(std::string_view hostName);
  std::string familyOf(std::string_view base, std::string_view extension) const;
  // Gives an alias to every entry still without a name in `family` (every family if null).
  void assignFamily(const std::string* family);
  // Gives an alias to every entry still without a name whose parts `wanted` accepts (all of
  // them when no families are told apart). `wanted` must answer alike for a whole family.
  void assignWhere(const std::function<bool(const AliasParts&)>& wanted);
  std::string nextAlias(const AliasParts& parts);
  void checkpoint() const {
    if (checkpoint_) checkpoint_();
  }

  std::vector<std::string> hosts_;
  std::vector<std::string> shortNames_;  // empty until worked out
  // The names handed out, as views of shortNames_ (which never grows).
  std::unordered_set<std::string_view> taken_;
  // Per base prefix, extension and number of digits: the next number to try.
  std::unordered_map<std::string, std::size_t> nextNumber_;
  std::vector<std::string> familiesDone_;
  bool allDone_ = false;
  bool oneFamily_ = false;
  std::function<void()> checkpoint_;
  std::size_t aliasesWorkedOut_ = 0;
};

// Gives every host name of one directory its 8.3 name (the rules of ShortNames). The entries
// come back in the order of `hostNames` sorted by bytes.
std::vector<ShortNamedEntry> assignShortNames(std::vector<std::string> hostNames,
                                              const RememberedNames& remembered = {});

// The directory search's match of a pattern against an 8.3 name, letters without regard to
// case. Pattern and name are each split at their last "." into a name part (up to 8
// characters) and an extension part (up to 3), blank-filled; "*" fills the rest of its part
// with "?", and "?" matches any character, a filling blank included. So "*.*" matches every
// name, "*" and "*." only names without an extension, and "A?.APP" both A.APP and AB.APP.
bool matchesWildcard(std::string_view pattern, std::string_view shortName);

}  // namespace platform
