// SPDX-License-Identifier: MIT
#include "architecture/include_rules.h"

#include <regex>
#include <sstream>
#include <stdexcept>

namespace architecture {

namespace {

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> splitCells(std::string_view row) {
  std::vector<std::string> cells;
  std::string_view rest = row.substr(row.find('|') + 1);
  for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
    cells.push_back(trim(rest.substr(0, bar)));
    rest.remove_prefix(bar + 1);
  }
  return cells;
}

std::vector<std::string> splitList(const std::string& cell) {
  std::vector<std::string> items;
  std::stringstream in(cell);
  for (std::string item; std::getline(in, item, ',');) {
    item = trim(item);
    if (item.size() >= 2 && item.front() == '`' && item.back() == '`')
      item = item.substr(1, item.size() - 2);
    if (!item.empty() && item != "—" && item != "-") items.push_back(item);
  }
  return items;
}

// '*' matches any run of characters other than '/'.
bool matches(std::string_view pattern, std::string_view path) {
  if (pattern.empty()) return path.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= path.size(); ++skip) {
      if (matches(pattern.substr(1), path.substr(skip))) return true;
      if (skip < path.size() && path[skip] == '/') break;
    }
    return false;
  }
  return !path.empty() && pattern.front() == path.front() &&
         matches(pattern.substr(1), path.substr(1));
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a/b/../c" -> "a/c"; "./" parts dropped. Empty if it climbs above the top.
std::string normalise(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return {};
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string joined;
  for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

}  // namespace

std::vector<Layer> readLayerTable(std::string_view markdown, std::string_view heading) {
  std::stringstream in{std::string(markdown)};
  std::vector<Layer> layers;
  bool underHeading = false;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!underHeading) {
      underHeading = line.starts_with('#') && line.find(heading) != std::string::npos;
      continue;
    }
    const bool tableLine = trim(line).starts_with('|');
    if (!tableLine) {
      if (inTable) break;
      continue;
    }
    const auto cells = splitCells(trim(line));
    if (!inTable) {  // the header row
      inTable = true;
      if (cells.size() != 3 || cells[0] != "Layer")
        throw std::runtime_error("the layer table's header is not | Layer | Files | May include |");
      continue;
    }
    if (cells.size() != 3)
      throw std::runtime_error("a row of the layer table lacks a cell: " + line);
    if (cells[0].starts_with("---")) continue;
    layers.push_back({cells[0], splitList(cells[1]), {}});
    for (auto& name : splitList(cells[2])) layers.back().mayInclude.insert(name);
  }
  if (layers.empty())
    throw std::runtime_error("no layer table under \"" + std::string(heading) + "\"");
  for (const auto& layer : layers) {
    for (const auto& name : layer.mayInclude) {
      bool known = false;
      for (const auto& other : layers) known = known || other.name == name;
      if (!known)
        throw std::runtime_error("layer \"" + layer.name + "\" may include \"" + name +
                                 "\", which is no layer of the table");
    }
  }
  return layers;
}

const Layer* layerOf(const std::vector<Layer>& layers, const std::string& path) {
  const Layer* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& layer : layers) {
    for (const auto& pattern : layer.patterns) {
      if (pattern.size() > bestLength && matches(pattern, path)) {
        best = &layer;
        bestLength = pattern.size();
      }
    }
  }
  return best;
}

std::vector<std::string> checkIncludes(const std::vector<Layer>& layers, const SourceTree& tree) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;
  for (const auto& [path, text] : tree) {
    const Layer* own = layerOf(layers, path);
    if (own == nullptr) {
      faults.push_back(path + " belongs to no layer");
      continue;
    }
    std::stringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      std::smatch found;
      if (!std::regex_search(line, found, include)) continue;
      const bool quoted = found[1] == "\"";
      const std::string name = found[2];
      std::vector<std::string> candidates;
      if (quoted) candidates.push_back(normalise(directoryOf(path) + name));
      candidates.push_back(normalise("src/" + name));
      candidates.push_back(normalise("tests/" + name));
      std::string target;
      for (const auto& candidate : candidates) {
        if (!candidate.empty() && tree.contains(candidate)) {
          target = candidate;
          break;
        }
      }
      const std::string where = path + ":" + std::to_string(lineNumber);
      if (target.empty()) {
        if (quoted)
          faults.push_back(where + " includes \"" + name + "\", which is no file of the tree");
        continue;  // a system header
      }
      const Layer* theirs = layerOf(layers, target);
      if (theirs == nullptr || theirs == own || own->mayInclude.contains(theirs->name)) continue;
      faults.push_back(where + " includes " + target + ": " + own->name + " may not include " +
                       theirs->name);
    }
  }
  return faults;
}

}  // namespace architecture
