// The folders of src/ include each other one way only; the composition in src/app/ is included
// only from above it (the command layer, the window program and the two entry points), the
// command layer only by the window program and the entry points, and the host services of
// src/platform/ include nothing but themselves and the layers beneath them. The includes are read
// from the tree itself, so a new file or folder joins the check by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder a path below src/ belongs to: its first component, and the entry points at the top.
std::string folder_of(const fs::path& relative) {
  auto part = relative.begin();
  const std::string first = part->string();
  if (++part == relative.end()) return "(entry points)";
  return first;
}

struct IncludeEdges {
  // (including folder, included folder) → one file that makes the edge, for the message.
  std::map<std::pair<std::string, std::string>, std::string> between_folders;
  // Files of folders below the command layer that include src/app/, with the header.
  std::vector<std::string> app_includes_from_below;
  // Files other than the window program and the entry points that include src/commands/.
  std::vector<std::string> commands_includes_from_below;
  // Files of src/platform/ that include a folder other than the layers beneath it.
  std::vector<std::string> platform_includes_upward;
};

std::string as_lines(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += "  " + item + "\n";
  return text;
}

IncludeEdges read_include_edges(const fs::path& source_root) {
  static const std::set<std::string> kAboveApp = {"app", "commands", "desktop", "(entry points)"};
  static const std::set<std::string> kAboveCommands = {"desktop", "(entry points)"};
  static const std::set<std::string> kBelowPlatform = {"support", "pdf_reader"};
  static const std::regex kQuotedInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
  IncludeEdges edges;
  for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const fs::path relative = fs::relative(entry.path(), source_root);
    const std::string from = folder_of(relative);
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, kQuotedInclude)) continue;
      const fs::path included = match[1].str();
      if (std::distance(included.begin(), included.end()) < 2) continue;
      if (!fs::exists(source_root / included)) continue;
      const std::string to = folder_of(included);
      if (to == from) continue;
      edges.between_folders.try_emplace({from, to},
                                        relative.string() + " includes " + included.string());
      const std::string edge = relative.string() + " includes " + included.string();
      if (to == "app" && !kAboveApp.contains(from)) edges.app_includes_from_below.push_back(edge);
      if (to == "commands" && !kAboveCommands.contains(from)) {
        edges.commands_includes_from_below.push_back(edge);
      }
      if (from == "platform" && !kBelowPlatform.contains(to)) {
        edges.platform_includes_upward.push_back(edge);
      }
    }
  }
  return edges;
}

// Cycles through three folders or more, each named with the file that makes each step; a pair
// that includes each other is reported on its own.
std::vector<std::string> longer_cycles(const IncludeEdges& edges) {
  std::map<std::string, std::vector<std::string>> next;
  for (const auto& [pair, example] : edges.between_folders) next[pair.first].push_back(pair.second);
  std::vector<std::string> cycles;
  std::map<std::string, int> state;  // 1 while on the path, 2 when done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const auto& to : next[folder]) {
      if (state[to] == 0) {
        visit(to);
      } else if (state[to] == 1) {
        const auto start = std::find(path.begin(), path.end(), to);
        if (path.end() - start < 3) continue;
        std::string text;
        for (auto step = start; step != path.end(); ++step) {
          const std::string& after = step + 1 == path.end() ? to : *(step + 1);
          if (!text.empty()) text += "; ";
          text += *step + " -> " + after + " (" + edges.between_folders.at({*step, after}) + ")";
        }
        cycles.push_back(text);
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, targets] : next) {
    if (state[folder] == 0) visit(folder);
  }
  return cycles;
}

TEST(SourceLayers, FoldersIncludeOneWayAndOnlyTheLayersAboveIncludeTheComposition) {
  const IncludeEdges edges = read_include_edges(fs::path(QV_SOURCE_DIR) / "src");
  ASSERT_FALSE(edges.between_folders.empty()) << "no includes read below " << QV_SOURCE_DIR;

  std::vector<std::string> mutual;
  for (const auto& [pair, example] : edges.between_folders) {
    const auto& [from, to] = pair;
    if (from >= to) continue;
    if (auto back = edges.between_folders.find({to, from}); back != edges.between_folders.end()) {
      mutual.push_back(from + " <-> " + to + " (" + example + "; " + back->second + ")");
    }
  }
  EXPECT_TRUE(mutual.empty()) << "folders that include each other:\n" << as_lines(mutual);
  const std::vector<std::string> cycles = longer_cycles(edges);
  EXPECT_TRUE(cycles.empty()) << "folders that include each other through others:\n"
                              << as_lines(cycles);
  EXPECT_TRUE(edges.app_includes_from_below.empty())
      << "src/app/ included from below the command layer:\n"
      << as_lines(edges.app_includes_from_below);
  EXPECT_TRUE(edges.commands_includes_from_below.empty())
      << "src/commands/ included by other than the window program and the entry points:\n"
      << as_lines(edges.commands_includes_from_below);
  EXPECT_TRUE(edges.platform_includes_upward.empty())
      << "src/platform/ includes a folder above the bottom layer:\n"
      << as_lines(edges.platform_includes_upward);
}

}  // namespace
