// SPDX-License-Identifier: MIT
#include "form/draft_keeper.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/line_reader.h"

namespace form {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDraftEnding = ".draft";
constexpr std::string_view kLockEnding = ".lock";

// The values as a save would write them: the editor's exit pass applied (NUL as a blank,
// trailing blanks removed).
ApplicationValues savedForm(const FieldTable& table) {
  ApplicationValues values;
  for (std::size_t i = 0; i < values.size() && i < table.size(); ++i) {
    std::string value = table[i].value;
    std::replace(value.begin(), value.end(), '\0', ' ');
    value.erase(value.find_last_not_of(' ') + 1);
    values[i] = std::move(value);
  }
  return values;
}

std::string fileBytes(const ApplicationLines& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

void DraftKeeper::open(const DraftPlace& place) {
  try {
    platform::makePrivateDirectory(place.directory);
    for (int copy = 1; copy <= kMostCopies && !lock_; ++copy) {
      const fs::path stem = place.directory / draftStem(place.key, copy);
      fs::path lockPath = stem;
      lockPath += kLockEnding;
      lock_ = platform::StateLock::tryTake(lockPath);
      if (lock_) {
        path_ = stem;
        *path_ += kDraftEnding;
      }
    }
    if (!lock_) trouble_ = true;  // every copy's draft is held by a running copy
  } catch (const std::exception&) {
    trouble_ = true;
  }
}

std::optional<DraftKeeper::Left> DraftKeeper::leftBehind() {
  if (!path_) return std::nullopt;
  try {
    std::optional<std::string> bytes = platform::readStateFile(*path_, kApplicationReadLimit);
    if (!bytes) return std::nullopt;
    std::size_t offset = 0;
    platform::LineReader reader(
        [&](std::span<char> into) {
          const std::size_t n = std::min(into.size(), bytes->size() - offset);
          std::copy_n(bytes->data() + offset, n, into.data());
          offset += n;
          return n;
        },
        kApplicationReadLimit);
    LinesRead read = readApplication(labels_, reader);
    if (!read.values) {
      fs::path aside = *path_;
      aside += ".unreadable";
      std::error_code ignored;
      fs::rename(*path_, aside, ignored);
      return std::nullopt;
    }
    Left left{std::move(*read.values), 0};
    struct stat status {};
    if (::stat(path_->string().c_str(), &status) == 0) left.written = status.st_mtime;
    return left;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ApplicationLines DraftKeeper::linesNow() const {
  return ToLines(labels_, savedForm(table_));
}

void DraftKeeper::arm() {
  saved_ = linesNow();
  onDisk_ = saved_;
}

void DraftKeeper::keepAsSaved() {
  saved_ = linesNow();
  onDisk_ = saved_;
  changedSince_.reset();
  failedWith_.reset();
  tellUnsaved(false);
  if (!path_) return;
  try {
    platform::removeStateFile(*path_);
    tellStored();
  } catch (const std::system_error&) {
    failed(*saved_);
  }
}

void DraftKeeper::matchesFile() {
  onDisk_ = linesNow();
  changedSince_.reset();
}

void DraftKeeper::writeNow() {
  if (!saved_ || !path_) return;
  const ApplicationLines lines = linesNow();
  if (lines != onDisk_ && lines != failedWith_) put(lines);
}

bool DraftKeeper::takeTrouble() {
  if (!trouble_ || troubleTold_) return false;
  troubleTold_ = true;
  return true;
}

std::optional<platform::Time> DraftKeeper::due(platform::Time now) {
  if (!saved_) return std::nullopt;
  const ApplicationLines lines = linesNow();
  tellUnsaved(lines != *saved_);
  if (!path_) return std::nullopt;
  // Nothing new for the file, or values whose write has just failed: no wake-up for them.
  if (lines == onDisk_ || lines == failedWith_) {
    changedSince_.reset();
    return std::nullopt;
  }
  if (!changedSince_) changedSince_ = now;
  if (!lastWrite_) return *changedSince_;
  return std::max(*changedSince_, *lastWrite_ + kInterval);
}

void DraftKeeper::run(platform::Time now) {
  if (!saved_ || !path_) return;
  lastWrite_ = now;
  changedSince_.reset();
  put(linesNow());
}

// Brings the file to `lines`: removed when they are the saved values, written otherwise.
void DraftKeeper::put(const ApplicationLines& lines) {
  if (!path_) return;
  try {
    if (lines == saved_) {
      platform::removeStateFile(*path_);
    } else {
      platform::replaceFileAtomically(*path_, fileBytes(lines));
      ++writes_;
    }
    onDisk_ = lines;
    failedWith_.reset();
    tellStored();
  } catch (const std::system_error&) {
    failed(lines);
  }
}

void DraftKeeper::tellUnsaved(bool unsaved) {
  if (unsaved == toldUnsaved_) return;
  toldUnsaved_ = unsaved;
  if (watcher_.unsaved) watcher_.unsaved(unsaved);
}

void DraftKeeper::tellStored() {
  if (watcher_.stored) watcher_.stored();
}

void DraftKeeper::failed(const ApplicationLines& lines) {
  failedWith_ = lines;
  trouble_ = true;
}

}  // namespace form
