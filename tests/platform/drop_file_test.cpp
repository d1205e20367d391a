// SPDX-License-Identifier: MIT
// Drop files as boards write them: the three kinds told by name (in any case) or by content,
// what each says about the caller, and a clear refusal of anything else.

#include "platform/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using platform::DropFile;
using platform::DropFileError;
using platform::parseDropFile;
using Kind = DropFile::Kind;
using Link = DropFile::Link;
using std::chrono::seconds;

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const std::string kDoor32 = crlf({"2", "7", "38400", "Tovaro Hub BBS 3.20", "12", "Anne Lindqvist",
                                  "Sysanne", "100", "42", "1", "3"});

std::string doorSys(const std::string& secondsLeft, const std::string& graphics) {
  std::vector<std::string> lines = {"COM1:",
                                    "38400",
                                    "8",
                                    "5",
                                    "38400",
                                    "Y",
                                    "N",
                                    "Y",
                                    "Y",
                                    "Piet de Vries",
                                    "Utrecht, NL",
                                    "030 555 0142",
                                    "030 555 0143",
                                    "SECRET",
                                    "100",
                                    "12",
                                    "12/24/26",
                                    secondsLeft,
                                    "30",
                                    graphics,
                                    "24",
                                    "N"};
  for (int i = 23; i <= 52; ++i) lines.push_back("0");
  return crlf(lines);
}

const std::string kDorInfo =
    crlf({"Tovaro Hub BBS", "ANNE", "LINDQVIST", "COM0", "0 BAUD,N,8,1", " 0", "Ray ", " Kowalski",
          "Gdansk, PL", "1", "100", "17", "-1"});

TEST(DropFile, ReadsWhatEachKindSaysAboutTheCall) {
  const struct {
    const char* name;
    std::string text;
    Kind kind;
    Link link;
    std::string realName;
    seconds timeLeft;
    bool ansi;
    int node;
  } cases[] = {
      {"door32.sys", kDoor32, Kind::kDoor32Sys, Link::kTelnet, "Anne Lindqvist", seconds(42 * 60),
       true, 3},
      {"DOOR.SYS", doorSys("1500", "GR"), Kind::kDoorSys, Link::kSerial, "Piet de Vries",
       seconds(1500), true, 5},
      // Seconds not given: the minutes.
      {"door.sys", doorSys("", "NG"), Kind::kDoorSys, Link::kSerial, "Piet de Vries",
       seconds(30 * 60), false, 5},
      {"DorInfo4.Def", kDorInfo, Kind::kDorInfo, Link::kLocal, "Ray Kowalski", seconds(17 * 60),
       true, 4},
      // Under another name, told by content; LF line ends.
      {"call.txt", "0\n0\n0\nBoard\n1\nLocal Sysop\nsysop\n255\n5\n0\n1\n", Kind::kDoor32Sys,
       Link::kLocal, "Local Sysop", seconds(5 * 60), false, 1},
      {"DROP", doorSys("600", "GR"), Kind::kDoorSys, Link::kSerial, "Piet de Vries", seconds(600),
       true, 5},
      {"dropfile.def", kDorInfo, Kind::kDorInfo, Link::kLocal, "Ray Kowalski", seconds(17 * 60),
       true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DropFile file = parseDropFile(c.name, c.text);
    EXPECT_EQ(file.kind, c.kind);
    EXPECT_EQ(file.link, c.link);
    EXPECT_EQ(file.realName, c.realName);
    EXPECT_EQ(file.timeLeft, c.timeLeft);
    EXPECT_EQ(file.ansi, c.ansi);
    EXPECT_EQ(file.node, c.node);
  }
  const DropFile door32 = parseDropFile("DOOR32.SYS", kDoor32);
  EXPECT_EQ(door32.handle, 7);
  // A Windows board's SOCKET handle may be larger than any Unix descriptor.
  EXPECT_EQ(
      parseDropFile("DOOR32.SYS", crlf({"2", "131072", "0", "B", "1", "N", "n", "1", "10", "1"}))
          .handle,
      131072);
  EXPECT_EQ(door32.boardName, "Tovaro Hub BBS 3.20");
  EXPECT_EQ(door32.alias, "Sysanne");
}

TEST(DropFile, RefusesAnythingElseNamingTheFileAndWhy) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"notes.txt", "Dear coordinator,\nplease add my board.\n",
       "'notes.txt' is not a drop file: expected DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"},
      {"empty", "", "'empty' is not a drop file: expected DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"},
      {"DOOR32.SYS", crlf({"2", "7", "38400"}),
       "'DOOR32.SYS' is too short for DOOR32.SYS: it has 3 lines, 10 are needed"},
      {"DOOR.SYS", crlf({"COM1:", "2400"}),
       "'DOOR.SYS' is too short for DOOR.SYS: it has 2 lines, 20 are needed"},
      {"door32.sys", crlf({"2", "x", "0", "B", "1", "N", "n", "1", "10", "1", "1"}),
       "line 2 of 'door32.sys' (the socket handle) is not a number: 'x'"},
      {"door32.sys", crlf({"7", "1", "0", "B", "1", "N", "n", "1", "10", "1", "1"}),
       "line 1 of 'door32.sys' names an unknown link: '7'"},
      {"door32.sys", crlf({"0", "0", "0", "B", "1", "N", "n", "1", "lots", "1", "1"}),
       "line 9 of 'door32.sys' (the minutes left) is not a number: 'lots'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parseDropFile(c.name, c.text);
      ADD_FAILURE() << "read as a drop file";
    } catch (const DropFileError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(DropFile, ReadsTheFileByItsOwnName) {
  const testing_support::TempDir dir;
  const auto path = dir.write("node3/DORINFO3.DEF", kDorInfo);
  EXPECT_EQ(platform::readDropFile(path).node, 3);
  try {
    platform::readDropFile(dir.path() / "node3/missing.sys");
    ADD_FAILURE() << "a missing file was read";
  } catch (const DropFileError& error) {
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(platform::readDropFile(dir.path()), DropFileError);
}

}  // namespace
