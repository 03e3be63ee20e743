// Something that is not a regular file at each of the workspace's files: a FIFO (which a
// blocking open waits on for good), a folder and a link to itself. A start and every command
// that reads workspace files must answer, with an error or without the file, and leave the
// thing where it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/workspace_files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

enum class Intruder { kFifo, kFolder, kLinkLoop };

const char* intruder_name(Intruder intruder) {
  switch (intruder) {
    case Intruder::kFifo:
      return "Fifo";
    case Intruder::kFolder:
      return "Folder";
    case Intruder::kLinkLoop:
      return "LinkLoop";
  }
  return "";
}

void place(const fs::path& file, Intruder intruder) {
  fs::remove_all(file);
  fs::create_directories(file.parent_path());
  switch (intruder) {
    case Intruder::kFifo:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case Intruder::kFolder:
      fs::create_directory(file);
      break;
    case Intruder::kLinkLoop:
      fs::create_symlink(file.filename(), file);
      break;
  }
}

bool still_there(const fs::path& file, Intruder intruder) {
  std::error_code ignored;
  const auto status = fs::symlink_status(file, ignored);
  switch (intruder) {
    case Intruder::kFifo:
      return status.type() == fs::file_type::fifo;
    case Intruder::kFolder:
      return status.type() == fs::file_type::directory;
    case Intruder::kLinkLoop:
      return status.type() == fs::file_type::symlink;
  }
  return false;
}

// The commands that read the workspace's files without asking anything of the outside.
const std::vector<std::vector<std::string>> kReadingCalls = {
    {"--startup"},
    {"get_bootstrap_context", "{}"},
    {"get_workspace_snapshot", "{}"},
    {"get_storage_snapshot", "{}"},
    {"list_documents", "{}"},
    {"get_workspace_settings_snapshot", "{}"},
    {"get_secret_inventory_snapshot", "{}"},
    {"get_release_readiness_snapshot", "{}"},
    {"get_webdav_sync_status", "{}"},
    {"get_device_recovery_status", "{}"},
    {"get_workspace_recovery_status", "{}"},
};

class NotAFileAtAWorkspaceFile
    : public testing::TestWithParam<std::tuple<std::string_view, Intruder>> {};

TEST_P(NotAFileAtAWorkspaceFile, EveryReaderAnswersAndLeavesItAlone) {
  const auto [relative, intruder] = GetParam();
  test::ScopedDataHome home;
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  const fs::path file = home.workspace_root() / relative;
  place(file, intruder);
  for (const auto& call : kReadingCalls) {
    // A reader waiting on the FIFO would be ended by the limit with 124. The limit only tells a
    // hang from an answer, so it is far above what any call takes on a loaded machine.
    const test::QvInvokeOutcome outcome = test::run_qv_invoke(call, "timeout 60");
    EXPECT_NE(outcome.status, 124) << call[0] << " waited on " << relative;
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 1)
        << call[0] << " ended with " << outcome.status << ": " << outcome.err;
    EXPECT_TRUE(still_there(file, intruder)) << call[0] << " replaced " << relative;
  }
}

std::string case_name(const testing::TestParamInfo<std::tuple<std::string_view, Intruder>>& info) {
  std::string name;
  for (const char c : std::get<0>(info.param)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name + "_" + intruder_name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryFile, NotAFileAtAWorkspaceFile,
                         testing::Combine(testing::ValuesIn(workspace::kWorkspaceFiles),
                                          testing::Values(Intruder::kFifo, Intruder::kFolder,
                                                          Intruder::kLinkLoop)),
                         case_name);

}  // namespace
}  // namespace qv
