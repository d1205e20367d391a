// SPDX-License-Identifier: MIT
#include "form/field_table.h"

namespace form {
namespace {

struct Definition {
  std::int16_t row, column, length, kind;
  std::string_view mask;
  std::string_view initial;
};

constexpr std::string_view kDateMask = "  /  /  ";
constexpr std::string_view kPhoneMask = " -   -   -    ";
constexpr std::string_view kRunningMask = "  /  ";

constexpr std::array<Definition, kFieldCount> kDefinitions = {{
    {4, 16, 30, 0, "", " "},                  // 1 name
    {4, 60, 3, 1, "", " "},                   // 2 age
    {5, 17, 8, 2, kDateMask, "MM/DD/YY"},     // 3 birth date
    {5, 55, 14, 2, kPhoneMask, kPhoneMask},   // 4 voice phone
    {6, 14, 40, 0, "", " "},                  // 5 address
    {7, 14, 40, 0, "", " "},                  // 6 address, second line
    {9, 27, 35, 0, "", " "},                  // 7 BBS name
    {10, 27, 14, 2, kPhoneMask, kPhoneMask},  // 8 BBS phone
    {11, 27, 40, 0, "", " "},                 // 9 BBS software
    {12, 27, 8, 0, "", " "},                  // 10 BBS map name
    {13, 18, 15, 0, "", " "},                 // 11 mailer
    {13, 55, 3, 0, "", " "},                  // 12 crash mail support
    {14, 18, 20, 0, "", " "},                 // 13 modem brand
    {14, 58, 6, 1, "", " "},                  // 14 maximum baud rate
    {15, 54, 3, 0, "", " "},                  // 15 MNP support
    {16, 25, 20, 0, "", " "},                 // 16 hours of operation
    {17, 30, 5, 2, kRunningMask, "YY/MM"},    // 17 system running since
    {17, 68, 6, 1, "", " "},                  // 18 number of users
    {19, 35, 3, 0, "", " "},                  // 19 applying to be a hub
    {20, 47, 28, 0, "", " "},                 // 20 hub's network address
    {21, 28, 35, 0, "", " "},                 // 21 other network address
}};

constexpr std::array<ScreenLabel, 20> kScreenLabels = {{
    {4, 5, "Your Name:"},
    {4, 50, "Your Age:"},
    {5, 5, "Birth Date:"},
    {5, 35, "Voice Phone Number:"},
    {6, 5, "Address:"},
    {9, 17, "BBS Name:"},
    {10, 9, "BBS Phone Number:"},
    {11, 5, "Current BBS Software:"},
    {12, 13, "BBS Map Name:"},
    {13, 10, "Mailer:"},
    {13, 35, "Crash Mail Support:"},
    {14, 5, "Modem Brand:"},
    {14, 43, "MAX Baud Rate:"},
    {15, 41, "MNP Support:"},
    {16, 5, "Hours Of Operation:"},
    {17, 5, "System Has Been Running:"},
    {17, 43, "Approx. Number of Users:"},
    {19, 5, "Are you applying to be a HUB:"},
    {20, 5, "If NO, What is your HUB's Tovaro Address:"},
    {21, 5, "Other Network Address:"},
}};

}  // namespace

FileLabelTable buildFileLabels() {
  return {"NAME: ",
          "AGE: ",
          "BIRTH DATA: ",
          "VOICE PHONE: ",
          "ADDRESS: ",
          "BBS NAME: ",
          "BBS PHONE: ",
          "BBS SOFTWARE: ",
          "BBS MAP NAME: ",
          "MAILER: ",
          "CRASH MAIL SUPPORT: ",
          "MODEM BRAND: ",
          "MAX BAUD: ",
          "MNP SUPPORT: ",
          "HOURS: ",
          "SYSTEM RUNNING: ",
          "USERS: ",
          "APPLY FOR HUB: ",
          "HUB TOVARO ADDRESS: ",
          "OTHER ADDRESS: "};
}

void resetFields(FieldTable& table) {
  for (std::size_t i = 0; i < kDefinitions.size() && i < table.size(); ++i) {
    const Definition& d = kDefinitions[i];
    Field& f = table[i];
    f.length = d.length;
    f.column = d.column;
    f.row = d.row;
    f.kind = d.kind;
    f.value = std::string(d.initial);
    // Fields without a mask never have theirs written: it stays as it was (empty).
    if (!d.mask.empty()) f.mask = std::string(d.mask);
  }
}

const std::array<ScreenLabel, 20>& screenLabels() {
  return kScreenLabels;
}

}  // namespace form
