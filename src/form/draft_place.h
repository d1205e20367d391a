// SPDX-License-Identifier: MIT
#pragma once
// Where the draft of unsaved values is kept: a file in the user's state directory, one for
// each directory the form saves in (and, where several callers share one directory, for each
// caller), never beside the applications themselves.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace form {

// What a draft belongs to.
struct DraftKey {
  std::filesystem::path saveDirectory;  // absolute: the directory the form was started for
  std::string caller;                   // empty for the one operator at this terminal
};

struct DraftPlace {
  std::filesystem::path directory;  // the state directory the drafts go to
  DraftKey key;
};

// $XDG_STATE_HOME/nodeapp when XDG_STATE_HOME is an absolute path, else (on Windows)
// %LOCALAPPDATA%\nodeapp, else $HOME/.local/state/nodeapp; nothing when none can be used.
// `variable` looks up the environment (null for a variable that is not set).
std::optional<std::filesystem::path> stateDirectoryFrom(
    const std::function<const char*(const char*)>& variable);

// The name of the key's draft files without their ending: the save directory's path with
// each "/" written as "!" and each byte other than a letter, a digit, ".", "_" or "-" as %XX
// (so /home/ann/apps gives "!home!ann!apps"), then "@" and the caller written the same way
// when there is one. A name too long for the file system keeps its end and a checksum of the
// whole. `copy` 1 is the first running copy's; a second copy at the same time gets "~2".
std::string draftStem(const DraftKey& key, int copy = 1);

}  // namespace form
