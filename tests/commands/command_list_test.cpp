/*
 * Compares two generated lists kept in the source tree, byte for byte, with the text built from
 * the program's own tables, so a table change without regenerated files fails here.
 */
#include "commands/command_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The generated lists under shell/ must say what the table says. QV_WRITE_GENERATED=1 writes
// them afresh (then commit the result).
void expect_generated_file(const char* relative_path, const std::string& expected) {
  const std::filesystem::path path = std::filesystem::path(QV_SOURCE_DIR) / relative_path;
  if (const char* write = std::getenv("QV_WRITE_GENERATED"); write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << expected;
  }
  // In write mode the comparison still runs, on the fresh file: the temporary output stream closes
  // at the end of its statement, so this read sees the complete contents.
  std::ifstream in(path, std::ios::binary);
  std::stringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(stored.str(), expected)
      << relative_path << " is out of date: run QV_WRITE_GENERATED=1 build/quorvane_tests "
      << "--gtest_filter='GeneratedShellLists.*'";
}

TEST(GeneratedShellLists, MatchTheCommandTableAndThePermissionSet) {
  expect_generated_file(qv::commands::kCommandListPath, qv::commands::command_list_text());
  expect_generated_file(qv::commands::kPermissionSetPath, qv::commands::permission_set_text());
}

}  // namespace
