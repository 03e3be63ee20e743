// An export over a file the user already has, through qv-invoke as the interface calls it: a
// read-only file is refused and kept, a private file stays private, and a link keeps pointing
// at the file it names, which gets the new bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

std::string export_call(const fs::path& path) {
  return R"({"outputPath":")" + path.string() +
         R"(","expectedExtension":"txt","bytes":[110,101,119]})";
}

mode_t mode_of(const fs::path& file) {
  struct stat metadata {};
  EXPECT_EQ(::stat(file.c_str(), &metadata), 0) << file;
  return metadata.st_mode & 07777;
}

TEST(ExportTarget, AnExportKeepsTheUsersFileAsTheyLeftIt) {
  qv::test::ScopedDataHome home;
  const fs::path folder = home.folder() / "chosen";
  fs::create_directories(folder);

  const fs::path locked = folder / "locked.txt";
  qv::test::write_file(locked, "old");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  const auto refused = qv::test::run_qv_invoke({"write_export_file", export_call(locked)});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "failed to write export " + locked.string() + ": Permission denied\n");
  EXPECT_EQ(qv::test::read_file(locked), "old");
  EXPECT_EQ(mode_of(locked), 0440u);

  const fs::path private_file = folder / "private.txt";
  qv::test::write_file(private_file, "old");
  fs::permissions(private_file, fs::perms::owner_read | fs::perms::owner_write);
  qv::test::invoke_ok("write_export_file", export_call(private_file));
  EXPECT_EQ(qv::test::read_file(private_file), "new");
  EXPECT_EQ(mode_of(private_file), 0600u);

  const fs::path pointed = folder / "real" / "cv.txt";
  fs::create_directories(pointed.parent_path());
  qv::test::write_file(pointed, "old");
  const fs::path link = folder / "link.txt";
  fs::create_symlink(fs::path("real") / "cv.txt", link);
  qv::test::invoke_ok("write_export_file", export_call(link));
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), fs::path("real") / "cv.txt");
  EXPECT_EQ(qv::test::read_file(pointed), "new");

  // Nothing of the writes is left beside the files.
  std::size_t entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries += 1;
    EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".txt") << entry.path();
  }
  EXPECT_EQ(entries, 5u);
}

}  // namespace
