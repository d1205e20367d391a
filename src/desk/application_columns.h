// SPDX-License-Identifier: MIT
#pragma once
// The stable names of the 21 values, in the form's field order: the export's column names and
// the check's names for the fields.

#include <array>
#include <string_view>

#include "form/application_lines.h"
#include "form/field_table.h"

namespace desk {

inline constexpr std::array<std::string_view, form::kFieldCount> kColumnNames = {
    "name",        "age",         "birth_date",   "voice_phone",  "address",       "address_2",
    "bbs_name",    "bbs_phone",   "bbs_software", "bbs_map_name", "mailer",        "crash_mail",
    "modem_brand", "max_baud",    "mnp",          "hours",        "running_since", "users",
    "hub",         "hub_address", "other_address"};

// The fields of the form as it holds them: lengths, kinds and masks.
const form::FieldTable& formFields();

// The values as the form holds them once it has shown what a load took: each cut to its
// field's length, a character 0 shown (and kept) as a blank, trailing blanks dropped. These
// are what the form would save again.
form::ApplicationValues heldValues(const form::ApplicationValues& loaded);

// Fields (0-based) by what they hold.
inline constexpr std::size_t kNameField = 0;
inline constexpr std::size_t kVoicePhoneField = 3;
inline constexpr std::size_t kBbsNameField = 6;
inline constexpr std::size_t kBbsPhoneField = 7;
inline constexpr std::size_t kBbsSoftwareField = 8;
inline constexpr std::size_t kMaxBaudField = 13;
inline constexpr std::size_t kHubField = 18;

}  // namespace desk
