// SPDX-License-Identifier: MIT
// Loading and saving through a real terminal in a directory below a parent that may be
// searched but not listed, run as an ordinary user.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kCtrlF5 = "\x1b[15;5~";  // as xterm sends it
constexpr uid_t kNobody = 65534;

namespace fs = std::filesystem;

std::string applicationOf(const std::string& name, const std::string& phone) {
  std::string file = "NAME: " + name + "\r\nAGE: \r\nBIRTH DATA: \r\nVOICE PHONE: " + phone +
                     "\r\nADDRESS: \r\n         \r\n\r\n";
  for (const char* prefix : {"BBS NAME: ", "BBS PHONE: ", "BBS SOFTWARE: ", "BBS MAP NAME: ",
                             "MAILER: ", "CRASH MAIL SUPPORT: ", "MODEM BRAND: ", "MAX BAUD: ",
                             "MNP SUPPORT: ", "HOURS: ", "SYSTEM RUNNING: ", "USERS: ",
                             "APPLY FOR HUB: ", "HUB TOVARO ADDRESS: ", "OTHER ADDRESS: "})
    file += std::string(prefix) + "\r\n";
  return file;
}

TEST(ApplicationDirectoriesInATerminal, LoadAndSaveBelowAParentThatCannotBeListed) {
  testing_support::TempDir scratch;
  const fs::path forms = scratch.path() / "Locked parent" / "forms";
  const std::string jane = applicationOf("Jane Smith", "1-555-010-0123");
  scratch.write("Locked parent/forms/JSmith.app", jane);
  using fs::perms;
  fs::permissions(scratch.path(), perms::owner_all | perms::others_read | perms::others_exec);
  fs::permissions(forms, perms::all);
  // Run by root, the program runs as an ordinary user, kept from the listing as others are;
  // run by its owner, the owner's own read permission is taken away.
  const bool root = ::geteuid() == 0;
  fs::permissions(forms.parent_path(),
                  (root ? perms::owner_all : perms::owner_write | perms::owner_exec) |
                      perms::group_exec | perms::others_exec);

  SessionOptions options;
  options.directory = forms;
  if (root) options.user = kNobody;
  PtySession session(options);
  ASSERT_TRUE(continueThroughBoxes(session)) << session.dump();
  ASSERT_TRUE(session.waitForTextAt(1, 25, "Tovaro Node Application Form")) << session.dump();

  // The only file loads at once through the path the pick list returns.
  session.send(kCtrlF5);
  ASSERT_TRUE(session.waitForTextAt(3, 15, "Jane Smith")) << session.dump();
  const auto status = saveAndQuit(session, 'y');
  ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status) << session.dump();
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  EXPECT_EQ(scratch.read("Locked parent/forms/Jane0123.APP"), jane);
  fs::permissions(forms.parent_path(), perms::owner_all);
}

}  // namespace
}  // namespace e2e
