/*
 * Turns a folder into a map that can be compared before and after a run, and prepares databases by
 * running SQL on them.
 */
#include "test_support/file_tree.h"

#include <gtest/gtest.h>

#include <functional>

#include "storage/sqlite.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> file_tree_of(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (!entry.is_regular_file()) {
      tree[name] = "<folder>";
      continue;
    }
    const std::string bytes = read_file(entry.path());
    // An empty file starts with "0:". std::hash promises equal results only within one program
    // run, so compare trees taken in the same process and do not store them.
    tree[name] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
  }
  return tree;
}

void run_sql_on(const fs::path& database, const std::string& sql) {
  fs::create_directories(database.parent_path());
  auto connection =
      storage::open_sqlite(database.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(connection) << connection.error();
  auto done = storage::execute_batch(connection->get(), sql);
  ASSERT_TRUE(done) << done.error();
}

}  // namespace qv::test
