// Commands that write the workspace's files killed with SIGKILL at moments drawn from a fixed
// seed: after the next start nothing temporary is left in the home (the workspace, the cache
// and the export folder), every JSON file of the workspace is a whole document, and an exported
// file is the one a whole run wrote.
// A kill that lands before or after the write holds the same assertions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/kill_trials.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = test::kill_trials(20);

struct WritingCall {
  std::string name;
  std::string command;
  std::string arguments;
  bool needs_keyring = false;
  // A file outside the workspace that the call writes, "@HOME@" for the home folder.
  std::string output;
};

// A file large enough that a kill often lands inside its write.
std::string export_bytes() {
  std::string bytes = "[37,80,68,70";
  for (int index = 0; index < 20000; ++index) bytes += ",65";
  return bytes + "]";
}

// `text` with "@HOME@" replaced by the test's home folder.
std::string in_home(std::string text, const fs::path& home) {
  const std::string mark = "@HOME@";
  if (const auto at = text.find(mark); at != std::string::npos) {
    text.replace(at, mark.size(), home.string());
  }
  return text;
}

std::vector<WritingCall> writing_calls() {
  return {
      {"Settings", "update_privacy_settings", R"({"input":{"maskEnabled":true}})"},
      {"ProviderSettings", "update_ai_provider_settings",
       R"({"input":{"provider":"openai","model":"m","baseUrl":"","setAsDefault":true,)"
       R"("resumeImportVisionModel":null,"clearBaseUrl":null,"clearModel":null}})"},
      {"PlatformSettings", "platform_settings_update", R"({"input":{"model":"p"}})"},
      {"Vault", "write_secret_value", R"({"input":{"key":"provider.openai.api_key","value":"k"}})",
       true},
      {"WebdavSettings", "update_webdav_sync_settings",
       R"({"input":{"serverUrl":"https://dav.example.test","username":"u","remotePath":"q",)"
       R"("syncMode":"manual","autoSyncIntervalMinutes":30,"password":"secret"}})",
       true},
      {"Export", "write_export_file",
       R"({"outputPath":"@HOME@/exports/resume.pdf","expectedExtension":"pdf","bytes":)" +
           export_bytes() + "}",
       false, "@HOME@/exports/resume.pdf"},
      {"Documents", "create_document",
       R"({"input":{"title":"T","template":"classic","language":"zh","themeJson":"{}",)"
       R"("targetJobTitle":"","targetCompany":""}})"},
  };
}

void PrintTo(const WritingCall& call, std::ostream* out) { *out << call.command; }

// The names under `home` that look like a temporary item: an atomic write's temporary file or
// an item of a set named by a UUID.
std::set<std::string> temporary_looking(const fs::path& home) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    const std::string name = entry.path().filename().string();
    if (is_atomic_write_temporary(name) || !temporary_set_id(name).empty()) {
      found.insert(fs::relative(entry.path(), home).string());
    }
  }
  return found;
}

void expect_whole_json_files(const fs::path& workspace, int kill) {
  for (const auto& entry : fs::recursive_directory_iterator(workspace)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string text = test::read_file(entry.path());
    EXPECT_TRUE(parse_json_text(text))
        << "kill " << kill << " left " << entry.path() << ": " << text.substr(0, 200);
  }
}

// Starts the call as a child process and kills it after `pause`; waits for it either way.
void run_and_kill(const std::string& command, const std::string& arguments,
                  std::chrono::microseconds pause) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(QV_QV_INVOKE, "qv-invoke", command.c_str(), arguments.c_str(), nullptr);
    ::_exit(127);
  }
  std::this_thread::sleep_for(pause);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 127) << "qv-invoke did not start";
}

class KilledWriter : public testing::TestWithParam<WritingCall> {};

TEST_P(KilledWriter, LeavesNothingTemporaryAndWholeFiles) {
  const WritingCall& call = GetParam();
  if (call.needs_keyring && !test::in_keyring_session()) {
    return test::run_current_test_in_keyring_session();
  }
  test::ScopedDataHome home;
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  const std::string arguments = in_home(call.arguments, home.folder());
  const fs::path output = in_home(call.output, home.folder());
  fs::create_directories(home.folder() / "exports");
  // What a whole run and a start leave is the ground truth; a killed run may leave nothing more.
  const auto begun = std::chrono::steady_clock::now();
  const auto whole = test::run_qv_invoke({call.command, arguments});
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begun);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  const std::set<std::string> expected = temporary_looking(home.folder());
  const std::string written = call.output.empty() ? "" : test::read_file(output);

  // The pauses spread over the length of a whole run, so that the kills fall at every point of
  // it; the length only spreads them, the assertions hold wherever a kill lands.
  std::mt19937 random(54);
  std::uniform_int_distribution<std::int64_t> pause_us(0, took.count());
  for (int kill = 0; kill < kKills; ++kill) {
    run_and_kill(call.command, arguments, std::chrono::microseconds(pause_us(random)));
    const auto started = test::run_qv_invoke({"--startup"});
    ASSERT_EQ(started.status, 0) << "kill " << kill << ": " << started.err;
    const std::set<std::string> left = temporary_looking(home.folder());
    for (const auto& item : left) {
      EXPECT_TRUE(expected.contains(item)) << "kill " << kill << " left " << item;
    }
    expect_whole_json_files(home.workspace_root(), kill);
    if (!call.output.empty()) {
      EXPECT_TRUE(test::read_file(output) == written) << "kill " << kill << " changed " << output;
    }
    ASSERT_FALSE(HasFailure());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWritingCall, KilledWriter, testing::ValuesIn(writing_calls()),
                         [](const testing::TestParamInfo<WritingCall>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace qv
