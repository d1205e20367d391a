// SPDX-License-Identifier: MIT
#include "architecture/include_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace architecture {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) joined += line + "\n";
  return joined;
}

TEST(IncludeRules, EverySourceFileKeepsToTheLayerTable) {
  const fs::path top = NODEAPP_SOURCE_DIR;
  const auto layers =
      readLayerTable(readFile(top / "docs/architecture.md"), "Layers and what they may include");
  SourceTree tree;
  for (const char* root : {"src", "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(top / root)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      tree[fs::relative(entry.path(), top).generic_string()] = readFile(entry.path());
    }
  }
  ASSERT_GT(tree.size(), 50u);
  EXPECT_EQ(joinLines(checkIncludes(layers, tree)), "");
}

constexpr std::string_view kFixtureTable = R"(# Fixture

Text before the table.

## Layers

| Layer | Files | May include |
|---|---|---|
| pc | `src/platform/*` | — |
| terminal | `src/backends/terminal/*` | pc |
| keys | `src/backends/terminal/keys.*` | pc |
| form | `src/form/*` | pc |
| form tests | `tests/form/*`, `tests/support/*` | form, pc |

Text after the table.
)";

TEST(IncludeRules, ReportsEachIncludeAcrossTheLayers) {
  const auto layers = readLayerTable(kFixtureTable, "Layers");
  const SourceTree base = {
      {"src/platform/pc.h", ""},
      {"src/backends/terminal/backend.h", ""},
      {"src/backends/terminal/keys.h", ""},
      {"src/form/form.h", ""},
      {"tests/support/run.h", ""},
  };
  struct Case {
    std::string file;
    std::string text;
    std::string fault;  // empty: allowed
  };
  const std::vector<Case> cases = {
      {"src/form/form.cpp", "#include \"platform/pc.h\"", ""},
      {"src/form/form.cpp", "#include \"form/form.h\"", ""},
      {"src/form/form.cpp", "#include <vector>", ""},
      {"tests/form/form_test.cpp", "#include \"form/form.h\"\n#include \"support/run.h\"", ""},
      {"src/platform/pc.cpp", "#include \"form/form.h\"",
       "src/platform/pc.cpp:1 includes src/form/form.h: pc may not include form"},
      {"src/form/form.cpp", "\n  #  include \"backends/terminal/backend.h\"",
       "src/form/form.cpp:2 includes src/backends/terminal/backend.h: form may not include "
       "terminal"},
      {"src/form/form.cpp", "#include <backends/terminal/backend.h>",
       "src/form/form.cpp:1 includes src/backends/terminal/backend.h: form may not include "
       "terminal"},
      {"src/form/form.cpp", "#include \"../backends/terminal/keys.h\"",
       "src/form/form.cpp:1 includes src/backends/terminal/keys.h: form may not include keys"},
      // The most specific pattern decides: keys.h is not the terminal's, and a bare name is
      // looked up beside the includer first.
      {"src/backends/terminal/backend.cpp", "#include \"keys.h\"",
       "src/backends/terminal/backend.cpp:1 includes src/backends/terminal/keys.h: terminal may "
       "not include keys"},
      {"src/backends/terminal/keys.cpp", "#include \"backend.h\"",
       "src/backends/terminal/keys.cpp:1 includes src/backends/terminal/backend.h: keys may not "
       "include terminal"},
      {"src/form/form.cpp", "#include \"form/missing.h\"",
       "src/form/form.cpp:1 includes \"form/missing.h\", which is no file of the tree"},
      {"src/web/page.cpp", "", "src/web/page.cpp belongs to no layer"},
      {"src/backends/web/page.cpp", "", "src/backends/web/page.cpp belongs to no layer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.text);
    SourceTree tree = base;
    tree[c.file] = c.text;
    EXPECT_EQ(joinLines(checkIncludes(layers, tree)), c.fault.empty() ? "" : c.fault + "\n");
  }
}

TEST(IncludeRules, RefusesATableItCannotRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"## Layers\n\nNo table.\n", "no layer table"},
      {"## Layers\n| Name | Files | May include |\n|---|---|---|\n| pc | `src/*` | — |\n",
       "header"},
      {"## Layers\n| Layer | Files | May include |\n|---|---|---|\n| pc | `src/*` | kernel |\n",
       "\"kernel\", which is no layer"},
  };
  for (const auto& [markdown, message] : cases) {
    try {
      readLayerTable(markdown, "Layers");
      ADD_FAILURE() << "accepted:\n" << markdown;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace architecture
