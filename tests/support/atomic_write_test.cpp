/*
 * Checks write_file_atomically, which fills a temporary file next to the target and then moves it
 * into place. The failure tests stop it at different stages: creating the folder, writing, and
 * moving. They compare the exact message, and where a target was already there they check that it
 * is intact and that no temporary file is left beside it.
 */
#include "support/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <regex>

#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order. Only the folder itself is listed, hidden
// files included, so a leftover temporary file would show up.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lowers the file-size limit so that writes beyond `limit` bytes fail with EFBIG, as a full
// disk would make them fail part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process when a write passes the limit. Once it is ignored,
    // the write returns an error instead.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Limit and handler apply to the whole process, so both are put back before anything else writes
  // a file.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  qv::test::ScopedDataHome home;
  const fs::path target = home.folder() / "recovery" / "nested" / "state.json";

  // Neither folder exists yet, so this write also has to create both.
  ASSERT_TRUE(qv::write_file_atomically(target, "{\"first\":1}"));
  // Shorter than the first text, so any remainder of the old content would show.
  ASSERT_TRUE(qv::write_file_atomically(target, "{}"));

  EXPECT_EQ(qv::test::read_file(target), "{}");
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"state.json"});
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldContentAndRemovesTheTemporaryFile) {
  qv::test::ScopedDataHome home;
  const fs::path target = home.folder() / "state.json";
  qv::test::write_file(target, "old content");

  qv::Status written;
  {
    FileSizeLimit limit(4096);
    // 64 KiB against a limit of 4 KiB fails part-way through. The block ends right after, so the
    // checks run under the normal limit.
    written = qv::write_file_atomically(target, std::string(64 * 1024, 'x'));
  }

  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "保存本地恢复文件失败：File too large");
  EXPECT_EQ(qv::test::read_file(target), "old content");
  EXPECT_EQ(names_in(home.folder()), std::vector<std::string>{"state.json"});
}

TEST(AtomicWrite, AFailedMoveRemovesTheTemporaryFile) {
  qv::test::ScopedDataHome home;
  // A folder with content in place of the target cannot be replaced by a file.
  const fs::path target = home.folder() / "state.json";
  qv::test::write_file(target / "inside.txt", "keep");

  const qv::Status written = qv::write_file_atomically(target, "{}");

  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "保存本地恢复文件失败：Is a directory");
  // The folder must not be emptied to make room for the file.
  EXPECT_EQ(qv::test::read_file(target / "inside.txt"), "keep");
  EXPECT_EQ(names_in(home.folder()), std::vector<std::string>{"state.json"});
}

TEST(AtomicWrite, AParentThatCannotBeCreatedFailsWithTheFolderMessage) {
  qv::test::ScopedDataHome home;
  qv::test::write_file(home.folder() / "blocker", "a file, not a folder");
  const fs::path target = home.folder() / "blocker" / "sub" / "state.json";

  const qv::Status written = qv::write_file_atomically(target, "{}");

  ASSERT_FALSE(written);
  // The message names the folder that could not be made, not the target file.
  EXPECT_EQ(written.error(), "failed to create directory " +
                                 (home.folder() / "blocker" / "sub").string() +
                                 ": Not a directory");
}

TEST(AtomicWrite, TheTemporaryNameReplacesOnlyTheLastExtension) {
  const std::string uuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
  // For example, a.b.json becomes a.b.<uuid>.tmp, while a name without an extension gets the
  // ending added.
  const std::pair<const char*, const char*> cases[] = {
      {"/w/state.json", "/w/state\\."},
      {"/w/a.b.json", "/w/a\\.b\\."},
      {"/w/name", "/w/name\\."},
  };
  for (const auto& [target, prefix] : cases) {
    const std::string temporary = qv::atomic_write_temporary_path(target).string();
    // regex_match has to cover the whole path, so the temporary file is also shown to lie in the
    // target's own folder.
    EXPECT_TRUE(std::regex_match(temporary, std::regex(std::string(prefix) + uuid + "\\.tmp")))
        << temporary;
  }
}

}  // namespace
