#include "platform/short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AssignShortNames;
using platform::IsShortName;

TEST(ShortNames, WhichHostNamesAreAlreadyEightThree) {
  const struct {
    const char* name;
    bool isShort;
  } cases[] = {
      {"A", true},          {"ABCDEFGH", true},      {"ABCDEFGH.APP", true},
      {"jsmith.app", true}, {"A-B_C$.~1", true},     {"ABCDEFGHI", false},
      {"A.TEXT", false},    {"A.B.C", false},        {".APP", false},
      {"A.", false},        {"A B.APP", false},      {"A+B.APP", false},
      {"A*.APP", false},    {"\xC3\xA9.APP", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsShortName(c.name), c.isShort) << c.name;
}

TEST(ShortNames, AliasesAreUniqueAndNeverTakeAnotherFilesName) {
  std::vector<std::string> hosts = {
      "Application form.app",  // its alias would be APPLIC~1.APP, which a real file holds
      "APPLIC~1.APP",         ".profile", "a+b=c.text", "...", "Read Me", "x.tar.gz", "Zeta.App",
  };
  std::vector<std::string> shortNames;
  for (const auto& entry : AssignShortNames(hosts)) shortNames.push_back(entry.shortName);
  // In byte order of the host names: "..." ".profile" "APPLIC~1.APP" "Application form.app"
  // "Read Me" "Zeta.App" "a+b=c.text" "x.tar.gz".
  EXPECT_EQ(shortNames,
            (std::vector<std::string>{"_~1", "PROFIL~1", "APPLIC~1.APP", "APPLIC~2.APP", "README~1",
                                      "ZETA.APP", "A_B_C~1.TEX", "XTAR~1.GZ"}));
}

TEST(ShortNames, ManyLongNamesShortenTheirBaseForTheNumber) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 12; ++i) hosts.push_back("Long name " + std::to_string(100 + i) + ".app");
  const auto entries = AssignShortNames(hosts);
  EXPECT_EQ(entries[0].shortName, "LONGNA~1.APP");
  EXPECT_EQ(entries[8].shortName, "LONGNA~9.APP");
  EXPECT_EQ(entries[9].shortName, "LONGN~10.APP");
  EXPECT_EQ(entries[11].shortName, "LONGN~12.APP");
}

}  // namespace
