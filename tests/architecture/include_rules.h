// SPDX-License-Identifier: MIT
#pragma once
// The layers of the program, which files each holds and which layers each may include, read
// from the table in docs/architecture.md; and the check of a source tree against them.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace architecture {

struct Layer {
  std::string name;
  std::vector<std::string> patterns;  // paths from the top of the tree; '*' stands for a name
  std::set<std::string> mayInclude;   // besides itself
};

// The first table under the heading `heading` of a Markdown text, one layer a row:
//   | Layer | Files | May include |
// Files are backquoted patterns; "May include" names other layers, or is "—" for none.
// Throws std::runtime_error when there is no such table or a row names an unknown layer.
std::vector<Layer> readLayerTable(std::string_view markdown, std::string_view heading);

// The layer a file belongs to: the one whose matching pattern is the longest; null if none.
const Layer* layerOf(const std::vector<Layer>& layers, const std::string& path);

// Source files by their path from the top of the tree ("src/form/form.h"), with their text.
using SourceTree = std::map<std::string, std::string>;

// Every file that belongs to no layer, every quoted include that names no file of the tree,
// and every include of a file of a layer the includer may not include, one message a line.
// An include is looked up beside the including file first, then below src/ and tests/.
std::vector<std::string> checkIncludes(const std::vector<Layer>& layers, const SourceTree& tree);

}  // namespace architecture
