// SPDX-License-Identifier: MIT
// Which file patterns the pick list may search for.

#include <gtest/gtest.h>

#include <string>

#include "pick_list/file_picker.h"
#include "platform/ascii_case.h"
#include "platform/dos_name_characters.h"
#include "platform/short_names.h"

namespace {

using pick_list::FilePicker;

TEST(IsLegalFileName, LengthsAndWildcards) {
  const struct {
    std::string name;
    bool legal;
  } cases[] = {
      {"ABCDEFGH", true},
      {"ABCDEFGHI", false},
      {"A.TEXT", false},
      {"ABCDEFGHI.A", false},
      {"ABCDEFGH.ABC", true},
      {"A.B.C", true},
      {"A.B.CD", false},
      {"*.*", true},
      {"?X*.AP?", true},
      {"*.app", true},
      {"", false},
      {".", true},
      {"A.", true},
      {".ABC", true},
      {".ABCD", false},
      {std::string("\xE9T\xE9.APP"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilePicker::IsLegalFileName(c.name), c.legal) << '"' << c.name << '"';
}

TEST(IsLegalFileName, EveryForbiddenCharacterAnywhere) {
  std::string forbidden = "/\\[]:|<>+=;,\"";
  for (int code = 0; code <= 32; ++code) forbidden += static_cast<char>(code);
  for (char c : forbidden) {
    for (const std::string& name : {std::string(1, c), std::string(1, c) + "A",
                                    "A" + std::string(1, c), "A.B" + std::string(1, c)})
      EXPECT_FALSE(FilePicker::IsLegalFileName(name))
          << "character code " << int(c) << " in " << name;
  }
  for (int code = 33; code < 256; ++code) {
    const char c = static_cast<char>(code);
    if (forbidden.find(c) != std::string::npos || c == '.') continue;
    EXPECT_TRUE(FilePicker::IsLegalFileName(std::string(1, c))) << "character code " << code;
  }
}

// The save's check and the listing read one table of the characters a DOS name may hold: a
// name with any byte the check lets through is listed under that very name, and a name with
// any other byte only under an alias. Wildcards pass the check as parts of a pattern only.
TEST(DosNameCharacters, TheSaveCheckAndTheListingAgreeOnEveryByte) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const std::string name = std::string("J") + c + "45.APP";
    const bool listedAsItself =
        platform::assignShortNames({name})[0].shortName == platform::upperAscii(name);
    EXPECT_EQ(listedAsItself, platform::isDosNameCharacter(c)) << "byte " << code;
    if (c == '*' || c == '?') continue;
    EXPECT_EQ(FilePicker::IsLegalFileName(name), listedAsItself) << "byte " << code;
  }
}

}  // namespace
