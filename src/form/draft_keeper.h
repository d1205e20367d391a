// SPDX-License-Identifier: MIT
#pragma once
// The draft of the values the form holds and has not saved: the application file's own 22
// lines in a file of the user's state directory (draft_place.h), so that a hang-up, a kill, a
// crash or a power cut costs the operator at most the last second of typing.
//
// While the values differ from those last saved, loaded or cleared, the draft is written when
// the program next waits, and from then on at most once a second while they go on changing;
// a wait that has nothing to write has no deadline, so a still form never wakes. Ending from
// outside writes it at once (writeNow). A draft that cannot be written is told once and the
// form goes on.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "form/application_lines.h"
#include "form/draft_place.h"
#include "form/field_table.h"
#include "platform/clock_time.h"
#include "platform/pc.h"
#include "platform/state_file.h"

namespace form {

class DraftKeeper : public platform::WaitTask {
 public:
  // At most one draft write in this time while the values go on changing.
  static constexpr platform::Time kInterval = std::chrono::seconds(1);
  // The most copies of the program that keep drafts for one key at the same time.
  static constexpr int kMostCopies = 16;

  DraftKeeper(const FieldTable& table, const FileLabelTable& labels)
      : table_(table), labels_(labels) {}

  // Keeps drafts in `place` from now on, in the first of the key's draft files that no other
  // running copy holds. Without a call there are no drafts.
  void open(const DraftPlace& place);

  // The draft a run before this one left in this run's file: its values and when it was
  // written. A file that holds no draft is moved aside (NAME.unreadable) and not offered.
  struct Left {
    ApplicationValues values;
    std::time_t written = 0;
  };
  std::optional<Left> leftBehind();

  // Starts keeping the draft, once the form has its first values: they are the saved ones.
  // Until then nothing is written or removed, so a draft left behind stays while it is
  // offered.
  void arm();
  // The values as they stand now hold nothing unsaved (they were saved, loaded, cleared, or
  // the operator chose to lose them): the draft is removed and the next change starts one.
  void keepAsSaved();
  // The values as they stand now are those of the draft file (just restored from it).
  void matchesFile();
  // Ending from outside: whatever is not in the draft yet is written now.
  void writeNow();

  // Whether a draft could not be written and the operator has not been told yet; true once.
  bool takeTrouble();

  // What the program around the form is told, where it must act on the draft itself: the web
  // page stores the browser's files after each change of the draft, and warns before it is
  // left while values are unsaved.
  struct Watcher {
    std::function<void()> stored;       // the draft file was written or removed
    std::function<void(bool)> unsaved;  // the values now differ from the saved ones, or no longer
  };
  void watch(Watcher watcher) { watcher_ = std::move(watcher); }

  // platform::WaitTask
  std::optional<platform::Time> due(platform::Time now) override;
  void run(platform::Time now) override;

  // For the tests and the manual: the draft file of this run, and how often it was written.
  const std::optional<std::filesystem::path>& path() const { return path_; }
  std::size_t writes() const { return writes_; }

 private:
  ApplicationLines linesNow() const;
  void put(const ApplicationLines& lines);
  // The write of `lines` failed: told once, and tried again only for other values.
  void failed(const ApplicationLines& lines);
  void tellUnsaved(bool unsaved);
  void tellStored();

  const FieldTable& table_;
  const FileLabelTable& labels_;
  std::optional<std::filesystem::path> path_;
  std::optional<platform::StateLock> lock_;
  // The values last saved (nothing unsaved), and those the draft file holds (the saved ones
  // when there is no file); empty until the form has its values.
  std::optional<ApplicationLines> saved_;
  std::optional<ApplicationLines> onDisk_;
  std::optional<ApplicationLines> failedWith_;  // the values whose write failed
  std::optional<platform::Time> changedSince_;  // the first change not yet in the file
  std::optional<platform::Time> lastWrite_;
  bool trouble_ = false;
  bool troubleTold_ = false;
  std::size_t writes_ = 0;
  Watcher watcher_;
  bool toldUnsaved_ = false;
};

}  // namespace form
