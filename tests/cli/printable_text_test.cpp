// SPDX-License-Identifier: MIT
// What the program echoes on standard error: every byte that a terminal would act on shown
// escaped, and nothing else changed.

#include "cli/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace cli {
namespace {

TEST(Printable, EscapesEveryControlCharacterAndNothingElse) {
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"Plain", "forms/Ann 2024.APP", "forms/Ann 2024.APP"},
      {"TitleClearAndColour", "\x1b]0;OWNED\a\x1b[2J\x1b[31mnodir",
       "\\e]0;OWNED\\x07\\e[2J\\e[31mnodir"},
      {"OtherControls", std::string("a\tb\nc\rd\x7f\x01", 9), "a\\x09b\\x0ac\\x0dd\\x7f\\x01"},
      {"BackslashItself", "C:\\e", "C:\\\\e"},
      {"Utf8Letters", "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x99\x82",
       "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x99\x82"},
      // U+009B, the 8-bit CSI, as UTF-8: some terminals obey it like Esc [.
      {"C1Control",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"NotUtf8", "\x9b\xff\xc3", "\\x9b\\xff\\xc3"},
      {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
      {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace cli
