// SPDX-License-Identifier: MIT
#include "platform/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::assignShortNames;
using platform::isShortName;

TEST(ShortNames, WhichHostNamesAreAlreadyEightThree) {
  // clang-format off
  const struct {
    const char* name;
    bool isShort;
  } cases[] = {
      {"A", true},
      {"ABCDEFGH", true},
      {"ABCDEFGH.APP", true},
      {"jsmith.app", true},
      {"A-B_C$.~1", true},
      {"ABCDEFGHI", false},
      {"A.TEXT", false},
      {"A.B.C", false},
      {".APP", false},
      {"A.", false},
      {"A B.APP", false},
      {"A+B.APP", false},
      {"A*.APP", false},
      {"\xC3\xA9.APP", true},
      {"\x7F.APP", true},
      {"", false},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(isShortName(c.name), c.isShort) << c.name;
}

TEST(ShortNames, AliasesAreUniqueAndNeverTakeAnotherFilesName) {
  std::vector<std::string> hosts = {
      "Application form.app",  // its alias would be APPLIC~1.APP, which a real file holds
      "APPLIC~1.APP",         ".profile", "a+b=c.text", "...", "Read Me", "x.tar.gz", "Zeta.App",
  };
  std::vector<std::string> shortNames;
  for (const auto& entry : assignShortNames(hosts)) shortNames.push_back(entry.shortName);
  // In byte order of the host names: "..." ".profile" "APPLIC~1.APP" "Application form.app"
  // "Read Me" "Zeta.App" "a+b=c.text" "x.tar.gz".
  EXPECT_EQ(shortNames,
            (std::vector<std::string>{"_~1", "PROFIL~1", "APPLIC~1.APP", "APPLIC~2.APP", "README~1",
                                      "ZETA.APP", "A_B_C~1.TEX", "XTAR~1.GZ"}));
}

TEST(ShortNames, ManyLongNamesShortenTheirBaseForTheNumber) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 12; ++i) hosts.push_back("Long name " + std::to_string(100 + i) + ".app");
  const auto entries = assignShortNames(hosts);
  EXPECT_EQ(entries[0].shortName, "LONGNA~1.APP");
  EXPECT_EQ(entries[8].shortName, "LONGNA~9.APP");
  EXPECT_EQ(entries[9].shortName, "LONGN~10.APP");
  EXPECT_EQ(entries[11].shortName, "LONGN~12.APP");
}

// Numbers of two digits keep one character less of the base, so names of different six-character
// bases meet again at "~10"; and a host name that is itself an alias-like 8.3 name keeps it.
TEST(ShortNames, NumbersCountOnAcrossBasesThatShareTheirFirstFiveCharacters) {
  std::vector<std::string> hosts = {"LONGNA~3.APP"};
  for (char c = 'a'; c <= 'j'; ++c) hosts.push_back(std::string("Long name ") + c + ".app");
  for (char c = 'a'; c <= 'j'; ++c) hosts.push_back(std::string("Long nb ") + c + ".app");
  hosts.push_back("Long nb k.txt");
  const auto entries = assignShortNames(hosts);
  std::vector<std::string> shortNames;
  for (const auto& entry : entries) shortNames.push_back(entry.shortName);
  EXPECT_EQ(shortNames,
            (std::vector<std::string>{
                "LONGNA~3.APP", "LONGNA~1.APP", "LONGNA~2.APP", "LONGNA~4.APP", "LONGNA~5.APP",
                "LONGNA~6.APP", "LONGNA~7.APP", "LONGNA~8.APP", "LONGNA~9.APP", "LONGN~10.APP",
                "LONGN~11.APP", "LONGNB~1.APP", "LONGNB~2.APP", "LONGNB~3.APP", "LONGNB~4.APP",
                "LONGNB~5.APP", "LONGNB~6.APP", "LONGNB~7.APP", "LONGNB~8.APP", "LONGNB~9.APP",
                "LONGN~12.APP", "LONGNB~1.TXT"}));
}

// Asked for one entry, or for the entry of one 8.3 name, only that entry's family is named, and
// it gets the very name that naming the whole directory gives it.
TEST(ShortNames, OneNameCostsOnlyItsFamily) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 300; ++i) hosts.push_back("Zeta report " + std::to_string(1000 + i) + ".txt");
  hosts.push_back("Application forms");
  hosts.push_back("Application forms.app");
  std::sort(hosts.begin(), hosts.end());
  const auto whole = assignShortNames(hosts);

  platform::ShortNames names(hosts);
  const auto index = names.find("Application forms");
  ASSERT_TRUE(index);
  EXPECT_EQ(names.shortName(*index), "APPLIC~1");
  EXPECT_EQ(names.aliasesWorkedOut(), 1u);
  EXPECT_EQ(names.withShortName("ZETARE~2.TXT"), std::optional<std::size_t>(3));
  EXPECT_EQ(names.aliasesWorkedOut(), 301u);
  for (std::size_t i = 0; i < hosts.size(); ++i)
    EXPECT_EQ(names.shortName(i), whole[i].shortName) << hosts[i];
  EXPECT_EQ(names.aliasesWorkedOut(), 302u);

  // A search names only the families its pattern could match: here the .APP one.
  platform::ShortNames searched(hosts);
  searched.assignMatching("*.APP");
  EXPECT_EQ(searched.aliasesWorkedOut(), 1u);
  ASSERT_NE(searched.knownShortName(1), nullptr);
  EXPECT_EQ(*searched.knownShortName(1), "APPLIC~1.APP");
  EXPECT_EQ(searched.knownShortName(0), nullptr);
  for (std::size_t i = 0; i < hosts.size(); ++i)
    EXPECT_EQ(searched.shortName(i), whole[i].shortName) << hosts[i];
}

}  // namespace
