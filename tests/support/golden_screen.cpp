// SPDX-License-Identifier: MIT
#include "support/golden_screen.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "backends/headless/screen_text.h"
#include "platform/cp437.h"
#include "support/screen_compare.h"

namespace testing_support {
namespace {

using platform::ScreenPage;

// Each glyph's character; a blank is character 20h.
const std::map<std::string, std::uint8_t>& characterOfGlyph() {
  static const std::map<std::string, std::uint8_t> glyphs = [] {
    std::map<std::string, std::uint8_t> map;
    for (int code = 0; code < 256; ++code) {
      const auto character = static_cast<std::uint8_t>(code);
      const std::string glyph = platform::cp437::toUtf8(character);
      if (glyph != " " || character == ' ') map.emplace(glyph, character);
    }
    return map;
  }();
  return glyphs;
}

std::size_t glyphLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

bool updating() {
  const char* update = std::getenv("NODEAPP_UPDATE_GOLDEN");
  return update != nullptr && *update != '\0' && std::string_view(update) != "0";
}

}  // namespace

std::optional<std::string> goldenText(const ScreenPage& screen) {
  for (int row = 0; row < ScreenPage::kRows; ++row)
    for (int column = 0; column < ScreenPage::kColumns; ++column) {
      const std::uint8_t character = screen.character(row, column);
      const auto glyph = characterOfGlyph().find(platform::cp437::toUtf8(character));
      if (glyph == characterOfGlyph().end() || glyph->second != character) return std::nullopt;
    }
  return platform::screenText(screen) + "\n" + platform::attributeText(screen);
}

std::optional<ScreenPage> readGoldenScreen(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() != 2 * ScreenPage::kRows + 1 || !lines[ScreenPage::kRows].empty())
    return std::nullopt;
  ScreenPage screen;
  for (int row = 0; row < ScreenPage::kRows; ++row) {
    const std::string& glyphs = lines[static_cast<std::size_t>(row)];
    const std::string& attributes = lines[static_cast<std::size_t>(ScreenPage::kRows + 1 + row)];
    if (attributes.size() != 2 * ScreenPage::kColumns) return std::nullopt;
    std::size_t at = 0;
    for (int column = 0; column < ScreenPage::kColumns; ++column) {
      if (at >= glyphs.size()) return std::nullopt;
      const std::size_t length = glyphLength(static_cast<unsigned char>(glyphs[at]));
      const auto character = characterOfGlyph().find(glyphs.substr(at, length));
      if (character == characterOfGlyph().end()) return std::nullopt;
      at += length;
      const std::string hex = attributes.substr(2 * static_cast<std::size_t>(column), 2);
      char* end = nullptr;
      const unsigned long attribute = std::strtoul(hex.c_str(), &end, 16);
      if (end != hex.c_str() + 2) return std::nullopt;
      screen.setCell(row, column, character->second, static_cast<std::uint8_t>(attribute));
    }
    if (at != glyphs.size()) return std::nullopt;
  }
  return screen;
}

::testing::AssertionResult MatchesGolden(const ScreenPage& actual,
                                         const std::filesystem::path& file) {
  if (updating()) {
    const auto text = goldenText(actual);
    if (!text)
      return ::testing::AssertionFailure()
             << "the screen for " << file << " holds a character 0 or FFh, which a golden "
             << "screen cannot tell from a blank";
    std::ofstream(file, std::ios::binary) << *text;
    return ::testing::AssertionSuccess() << "wrote " << file;
  }
  const auto golden = readGoldenScreen(file);
  if (!golden)
    return ::testing::AssertionFailure()
           << "no golden screen in " << file
           << " (run the test with NODEAPP_UPDATE_GOLDEN=1 to write it)";
  return SameCells(actual, *golden) << "golden screen " << file.filename();
}

}  // namespace testing_support
