// SPDX-License-Identifier: MIT
#include "desk/application_table.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "desk/application_columns.h"
#include "desk/utf8_text.h"

namespace desk {
namespace {

constexpr std::size_t kGap = 2;
constexpr std::size_t kMinimumText = 6;  // a cut text column keeps at least this much
constexpr std::size_t kFileColumn = form::kFieldCount;
constexpr std::size_t kMarkColumn = form::kFieldCount + 1;
constexpr std::string_view kEllipsis = "\u2026";
// A phone number counts for the duplicates with at least this many digits: an untouched
// phone field has none.
constexpr int kPhoneDigits = 4;

struct Heading {
  std::size_t column;
  std::string_view title;
};
// The mark column holds "=" on a row whose phone an earlier row has; a line under the row
// names that row's file.
constexpr Heading kHeadings[] = {{kMarkColumn, ""},
                                 {kFileColumn, "FILE"},
                                 {kNameField, "NAME"},
                                 {kBbsNameField, "BBS NAME"},
                                 {kBbsPhoneField, "BBS PHONE"},
                                 {kBbsSoftwareField, "SOFTWARE"},
                                 {kMaxBaudField, "BAUD"},
                                 {kHubField, "HUB"}};
constexpr std::string_view kMark = "=";

bool isText(std::size_t column) {
  return column == kNameField || column == kBbsNameField || column == kBbsSoftwareField;
}

// A phone number's digits as one number (with their count, so that leading zeros count), or
// nothing with too few digits to be a phone.
std::optional<std::uint64_t> phoneKey(std::string_view value) {
  std::uint64_t number = 0;
  int digits = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || digits == 18) continue;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits;
  }
  if (digits < kPhoneDigits) return std::nullopt;
  return number * 32 + static_cast<std::uint64_t>(digits);
}

// A value (code page 437, one column a character) in `width` columns as UTF-8: cut with an
// ellipsis when longer, filled with blanks when `pad`.
void appendValue(std::string& out, std::string_view text, std::size_t width, bool pad) {
  if (text.size() > width) {
    appendUtf8(out, text.substr(0, width == 0 ? 0 : width - 1));
    if (width > 0) out += kEllipsis;
    return;
  }
  appendUtf8(out, text);
  if (pad) out.append(width - text.size(), ' ');
}

// A file name or a heading, the host's text as it is; its column is as wide as the longest.
void appendName(std::string& out, std::string_view text, std::size_t width, bool pad) {
  out += text;
  if (pad && text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

ApplicationTable::ApplicationTable(const FileList& files, int width) : files_(files) {
  // Room for every file's phones from the start: no table of them is copied while it grows.
  voicePhones_.reserve(files.size());
  bbsPhones_.reserve(files.size());
  const form::FieldTable& fields = formFields();
  std::size_t fileWidth = 4;
  fileWidth = std::max(fileWidth, files.longestPath());
  std::size_t fixed = 0;
  std::size_t text = 0;
  for (const Heading& heading : kHeadings) {
    std::size_t natural = heading.column == kFileColumn ? fileWidth
                          : heading.column == kMarkColumn
                              ? kMark.size()
                              : static_cast<std::size_t>(fields[heading.column].length);
    natural = std::max(natural, heading.title.size());
    columns_.push_back({heading.column, natural});
    (isText(heading.column) ? text : fixed) += natural;
  }
  fixed += kGap * (columns_.size() - 1);
  if (width <= 0 || fixed + text <= static_cast<std::size_t>(width)) return;
  // The three text columns share what the others leave, each as its natural width allows but
  // never narrower than its heading and kMinimumText; what the shares leave over goes to the
  // last, what they take too much is taken back from the widest.
  const std::size_t room = static_cast<std::size_t>(width) > fixed ? width - fixed : 0;
  std::size_t given = 0;
  std::vector<std::pair<Column*, std::size_t>> shared;  // with its narrowest width
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& column = columns_[i];
    if (!isText(column.field)) continue;
    const std::size_t narrowest = std::max(kMinimumText, kHeadings[i].title.size());
    column.width = std::max(narrowest, room * column.width / text);
    given += column.width;
    shared.emplace_back(&column, narrowest);
  }
  if (room > given) shared.back().first->width += room - given;
  while (given > room) {
    const auto widest = std::max_element(shared.begin(), shared.end(), [](auto& a, auto& b) {
      return a.first->width - a.second < b.first->width - b.second;
    });
    if (widest->first->width == widest->second) break;
    --widest->first->width;
    --given;
  }
}

std::string ApplicationTable::header() const {
  std::string out;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out.append(kGap, ' ');
    appendName(out, kHeadings[i].title, columns_[i].width, i + 1 < columns_.size());
  }
  return out + "\n";
}

std::string ApplicationTable::row(std::size_t index, const form::ApplicationValues& values) {
  // The earlier row with the same phone: the BBS phone first, as the same board twice.
  std::string note;
  const auto seen = [&](std::unordered_map<std::uint64_t, std::size_t>& phones,
                        std::size_t field) -> std::optional<std::size_t> {
    const auto key = phoneKey(values[field]);
    if (!key) return std::nullopt;
    const auto [at, added] = phones.try_emplace(*key, index);
    if (added) return std::nullopt;
    return at->second;
  };
  const auto sameBbs = seen(bbsPhones_, kBbsPhoneField);
  const auto sameVoice = seen(voicePhones_, kVoicePhoneField);
  if (sameBbs && sameVoice && *sameBbs == *sameVoice)
    note = "the same BBS phone and voice phone as " + files_.path(*sameBbs);
  else if (sameBbs)
    note = "the same BBS phone as " + files_.path(*sameBbs);
  else if (sameVoice)
    note = "the same voice phone as " + files_.path(*sameVoice);
  if (sameBbs && sameVoice && *sameBbs != *sameVoice)
    note += ", the same voice phone as " + files_.path(*sameVoice);

  std::string out;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    if (i > 0) out.append(kGap, ' ');
    const bool pad = i + 1 < columns_.size();
    if (column.field == kFileColumn)
      appendName(out, files_.path(index), column.width, pad);
    else if (column.field == kMarkColumn)
      appendName(out, note.empty() ? "" : kMark, column.width, pad);
    else
      appendValue(out, values[column.field], column.width, pad);
  }
  out.erase(out.find_last_not_of(' ') + 1);
  out += '\n';
  if (!note.empty()) {
    // Under the file column.
    out.append(kMark.size() + kGap, ' ');
    out += kMark;
    out += ' ';
    out += note;
    out += '\n';
  }
  return out;
}

}  // namespace desk
