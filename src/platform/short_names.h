#pragma once
// DOS 8.3 names for host file names: which host names already are 8.3 names, the short
// aliases ("LONGNA~1.APP") that stand for the others, and the wildcard match of a directory
// search.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Letters a to z turned to A to Z; every other byte kept.
std::string UpperAscii(std::string_view text);

// True for a name of 1 to 8 characters, optionally followed by a "." and 1 to 3 characters,
// made only of characters that a DOS file name may hold (lower-case letters count, as DOS
// shows them in upper case).
bool IsShortName(std::string_view name);

struct ShortNamedEntry {
  std::string host;       // the name on the host
  std::string shortName;  // the upper-case 8.3 name DOS shows for it
};

// The 8.3 names handed out before in one directory, by host name.
using RememberedNames = std::map<std::string, std::string>;

// Gives every host name of one directory its 8.3 name, unique within the directory. A name
// handed out before (`remembered`) is kept while its entry is there, unless another entry's
// host name is that very 8.3 name; so a name shown once keeps naming the same file when
// other files come and go. Then the host names that are 8.3 names keep their own (in upper
// case; of names equal but for case, the first in byte order), and the others, in byte
// order, get the first free alias of their cleaned-up base and extension with "~1", "~2" and
// so on. The entries come back in the order of `hostNames` sorted by bytes.
std::vector<ShortNamedEntry> AssignShortNames(std::vector<std::string> hostNames,
                                              const RememberedNames& remembered = {});

// The directory search's match of a pattern against an 8.3 name, letters without regard to
// case. Pattern and name are each split at their last "." into a name part (up to 8
// characters) and an extension part (up to 3), blank-filled; "*" fills the rest of its part
// with "?", and "?" matches any character, a filling blank included. So "*.*" matches every
// name, "*" and "*." only names without an extension, and "A?.APP" both A.APP and AB.APP.
bool MatchesWildcard(std::string_view pattern, std::string_view shortName);

}  // namespace platform
