// A name that is there without its file being reachable: the links a store must report with
// their cause rather than take for a missing file and write a fresh one over.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

struct UnreachableLink {
  std::string what;
  std::filesystem::path target;
  std::string cause;
};

// A link to itself and a link to a missing file, for the file `file`.
inline std::vector<UnreachableLink> unreachable_links(const std::filesystem::path& file) {
  return {{"a link to itself", file.filename(), "Too many levels of symbolic links"},
          {"a broken link", "elsewhere.json", "the symbolic link points to a missing file"}};
}

// Puts the link at `file` in a folder of its own.
inline void place_link(const std::filesystem::path& file, const UnreachableLink& link) {
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_symlink(link.target, file);
}

// The link is still the only thing in its folder and still points where it did.
inline void expect_link_left_alone(const std::filesystem::path& file, const UnreachableLink& link) {
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(std::filesystem::read_symlink(file), link.target);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                          std::filesystem::directory_iterator{}),
            1);
}

}  // namespace qv::test
