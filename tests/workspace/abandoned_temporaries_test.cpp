// What killed operations leave: a temporary file beside each of the workspace's files, the work
// items of a preview and of a PDF export in the cache, and an export's temporary file in the
// user's folder, which its record in the cache names. A start removes each set no process
// holds, keeps the sets a running operation holds, and touches nothing else.
#include "support/abandoned_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf_work_folders.h"
#include "support/atomic_write.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/workspace_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDeadId = "0d6f3c1e-8a2b-4c5d-9e7f-112233445566";
constexpr const char* kLiveId = "7a8b9c0d-1e2f-4a3b-8c4d-665544332211";

std::vector<fs::path> print_set(const fs::path& cache, const std::string& id) {
  const fs::path previews = cache / "exports" / "previews";
  const fs::path exports = cache / "exports";
  return {previews / ("preview-1700000000000-" + id + ".html"),
          previews / ("preview-1700000000000-" + id + ".pdf"),
          previews / ("preview-render-profile-1700000000000-" + id),
          previews / ("preview-1700000000000-" + id + ".lock"),
          exports / ("pdf-export-" + id + ".html"),
          exports / ("pdf-render-profile-" + id),
          exports / ("pdf-export-" + id + ".lock"),
          exports / ("export-file-" + id + ".lock")};
}

// An export's record in the cache of the temporary file it makes in the user's folder.
fs::path record_export_temporary(const fs::path& cache, const std::string& set,
                                 const fs::path& temporary) {
  const fs::path record = cache / "exports" / (set + ".path");
  qv::test::write_file(record, temporary.string());
  qv::test::write_file(temporary, "half an export");
  return record;
}

void make(const fs::path& item) {
  fs::create_directories(item.parent_path());
  if (item.extension().empty()) {
    fs::create_directories(item / "Default");
  } else {
    qv::test::write_file(item, "left");
  }
}

TEST(AbandonedTemporaries, AStartRemovesWhatNoProcessHolds) {
  qv::test::ScopedDataHome home;
  const fs::path root = home.workspace_root();
  const fs::path cache = qv::pdf::resolve_app_cache_dir().value();
  ASSERT_EQ(qv::test::run_qv_invoke({"--startup"}).status, 0);

  std::vector<fs::path> dead;
  for (const std::string_view file : qv::workspace::kWorkspaceFiles) {
    dead.push_back(qv::atomic_write_temporary_path(root / file));
  }
  // Beside a file of each folder a start made, and of folders made later, however deep (an
  // import's record, a restore's journal, a folder no list names yet).
  fs::create_directories(root / "imports" / "interrupted-run");
  fs::create_directories(root / "a-later-folder" / "inside");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory())
      dead.push_back(qv::atomic_write_temporary_path(entry.path() / "f.json"));
  }
  for (const auto& item : print_set(cache, kDeadId)) dead.push_back(item);
  for (const auto& item : dead) make(item);
  const fs::path chosen = home.folder() / "chosen";
  fs::create_directories(chosen);
  for (const std::string set : {"pdf-export-", "export-file-"}) {
    const fs::path temporary = qv::atomic_write_temporary_path(chosen / (set + "cv.pdf"));
    dead.push_back(record_export_temporary(cache, set + kDeadId, temporary));
    dead.push_back(temporary);
  }

  // A write and two prints that are running: this process holds their locks.
  const fs::path writing = qv::atomic_write_temporary_path(root / qv::workspace::kSettingsFile);
  make(writing);
  const int writer = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  std::vector<fs::path> live = print_set(cache, kLiveId);
  std::vector<qv::TemporariesHold> holds;
  for (const auto& item : live) {
    if (item.extension() == ".lock") {
      fs::create_directories(item.parent_path());
      holds.push_back(qv::hold_temporaries(item).value());
    } else {
      make(item);
    }
  }
  live.push_back(writing);
  const fs::path running_export = qv::atomic_write_temporary_path(chosen / "running.pdf");
  live.push_back(
      record_export_temporary(cache, "export-file-" + std::string(kLiveId), running_export));
  live.push_back(running_export);
  // Names that only look like leftovers: a user's file, a key named by a UUID, a backup.
  const std::vector<fs::path> others = {
      root / "settings" / "notes.tmp",
      root / "entitlement" / "credentials" / (std::string(kDeadId) + ".key"),
      root / "backups" / ("snapshot-db-" + std::string(kDeadId) + ".db"),
      cache / "exports" / "previews" / ("other-" + std::string(kDeadId) + ".html"),
      chosen / "cv.pdf"};
  for (const auto& item : others) make(item);

  const auto started = qv::test::run_qv_invoke({"--startup"});
  ASSERT_EQ(started.status, 0) << started.err;
  for (const auto& item : dead) EXPECT_FALSE(fs::exists(item)) << item;
  for (const auto& item : live) EXPECT_TRUE(fs::exists(item)) << item;
  for (const auto& item : others) EXPECT_TRUE(fs::exists(item)) << item;
  ::close(writer);
}

}  // namespace
