// SPDX-License-Identifier: MIT
// The application file's name: derived from the name and the voice phone, checked before
// anything is written, and the name a replaced file is kept under.

#include "form/application_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ApplicationFileName, IsTheFirstWordCutToFourThenThePhoneTailAndAPP) {
  const struct {
    const char* what;
    std::string name;   // field 1
    std::string phone;  // field 4, as the editor returns it
    std::string expected;
  } cases[] = {
      {"FirstWordOfFourOrMore", "Johnathan Smith", "1-555-010-0123", "John0123.APP"},
      {"FirstWordOfTwo", "Jo Smith", "1-555-010-0123", "Jo0123.APP"},
      {"ShortNameWithoutBlank", "Al", "1-555-010-0123", "Al0123.APP"},
      {"EmptyName", "", "1-555-010-0123", "0123.APP"},
      {"NameStartingWithABlank", " John", "1-555-010-0123", "0123.APP"},
      {"UntouchedPhone", "John", " -   -   -", "John9999.APP"},
      {"ErasedPhone", "John", "", "John.APP"},
      {"PhoneShorterThanFour", "John", "1", "John1.APP"},
      {"PartlyTypedPhone", "John", "1-555-01", "John5-01.APP"},
      {"CaseKept", "jOhNny", "1-555-010-0123", "jOhN0123.APP"},
  };
  for (const auto& c : cases) EXPECT_EQ(form::MakeFileName(c.name, c.phone), c.expected) << c.what;
}

TEST(ApplicationFileName, OnlyAPlainNameInTheCurrentDirectoryIsSafe) {
  const struct {
    const char* what;
    std::string name;
    bool safe;
  } cases[] = {
      {"Derived", "John0123.APP", true},
      {"WithoutPhone", "John.APP", true},
      {"DashesOfAPartlyTypedPhone", "John5-01.APP", true},
      {"EightCharacterBase", "ABCDEFGH.APP", true},
      {"DotInTheName", "J.R.0123.APP", false},
      {"DotEndingTheNameWithoutPhone", "Jo..APP", false},
      {"TwoDotsTogether", "AB..X", false},
      {"SlashInTheName", "a/b0123.APP", false},
      {"BackslashInTheName", "a\\b0123.APP", false},
      {"ParentDirectory", "../x0123.APP", false},
      {"SlashFromThePhone", "John01/3.APP", false},
      {"DotFromThePhone", "John0.23.APP", false},
      {"BlankFromThePhone", "John  23.APP", false},
      {"StarInTheName", "J*hn0123.APP", false},
      {"QuestionMarkInTheName", "Jo?n0123.APP", false},
      {"EmptyBaseName", ".APP", false},
      {"NoExtension", "John0123", false},
      {"DriveLetter", "C:x.APP", false},
      {"BaseLongerThanEight", "ABCDEFGHI.APP", false},
  };
  for (const auto& c : cases) EXPECT_EQ(form::isSafeFileName(c.name), c.safe) << c.what;
}

TEST(ApplicationFileName, TheBackupKeepsTheBaseNameWithBAK) {
  EXPECT_EQ(form::backupFileName("Jane9999.APP"), "Jane9999.BAK");
  EXPECT_EQ(form::backupFileName("John.APP"), "John.BAK");
  EXPECT_EQ(form::backupFileName("jane9999.app"), "jane9999.BAK");
}

}  // namespace

namespace {

// Where many callers save the same name, each further one goes under a numbered name of the
// same 8.3 form, the phone's four characters kept.
TEST(ApplicationFileName, NumberedNamesKeepThePhoneAndEightCharacters) {
  // clang-format off
  const struct {
    std::string name;
    int number;
    std::string expected;
  } cases[] = {
      {"Anne0142.APP", 1, "Ann10142.APP"},
      {"Ann0142.APP", 1, "Ann10142.APP"},
      {"Ann0142.APP", 12, "An120142.APP"},
      {"Jo0123.APP", 3, "Jo30123.APP"},
      {"0123.APP", 7, "70123.APP"},
      {"Anne0142.APP", 999, "A9990142.APP"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(form::numberedFileName(c.name, c.number), c.expected) << c.name << " " << c.number;
    EXPECT_TRUE(form::isSafeFileName(form::numberedFileName(c.name, c.number)));
  }
}

}  // namespace
