// Looking at folders and databases the way the importer's tests need: every file under a root
// with its size and a digest, so a run that writes, creates or touches anything shows as a
// difference; and SQL run on a database file of the test's own.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qv::test {

// Relative path → "<folder>" or "SIZE:DIGEST".
std::map<std::string, std::string> file_tree_of(const std::filesystem::path& root);

// Runs `sql` on the database file, creating it and its folder when missing.
void run_sql_on(const std::filesystem::path& database, const std::string& sql);

}  // namespace qv::test
