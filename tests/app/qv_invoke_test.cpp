#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs qv-invoke through the shell with both streams captured, `environment` (assignments) before
// it.
Outcome run_qv_invoke_with(const std::string& environment, const std::string& arguments) {
  const std::string command = environment + " " + QV_QV_INVOKE + " " + arguments + " 2>&1";
  Outcome outcome{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Outcome run_qv_invoke(const std::string& arguments) { return run_qv_invoke_with("", arguments); }

TEST(QvInvoke, PrintsTheAnswerOrTheFailureWithItsExitStatus) {
  const Outcome bootstrap = run_qv_invoke("get_bootstrap_context '{}'");
  EXPECT_EQ(bootstrap.status, 0);
  EXPECT_EQ(bootstrap.output.rfind("{\"appName\":\"Quorvane\",\"appVersion\":\"1.8.12\",", 0), 0u)
      << bootstrap.output;
  EXPECT_TRUE(bootstrap.output.ends_with("\"limitations\":[]}\n")) << bootstrap.output;

  const Outcome unknown = run_qv_invoke("no_such_command_here '{}'");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.output, "Command no_such_command_here not found\n");

  EXPECT_EQ(run_qv_invoke("restart_app '{}'").status, 3);
}

std::string whole_file(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The start-up and restore kill switches, the platform's test key and authority, the lowered
// sleeps of the background threads, the print's time limit and the WebDAV requests' time limit.
TEST(QvInvoke, OnlyTheRunnerCarriesTheTestHooks) {
  const char* variables[] = {"QV_STARTUP_RECOVERY_KILL_AFTER",
                             "QV_RESTORE_KILL_AFTER",
                             "QV_MIGRATION_KILL_AFTER",
                             "QV_CONFIG_PUBKEY",
                             "QV_PLATFORM_CA_FILE",
                             "QV_BACKGROUND_DELAYS_MS",
                             "QV_PDF_RUN_TIME_LIMIT_MS",
                             "QV_WEBDAV_REQUEST_LIMIT_MS"};
  const std::string runner = whole_file(QV_QV_INVOKE);
  for (const char* variable : variables) {
    EXPECT_NE(runner.find(variable), std::string::npos) << variable;
  }
#ifdef QV_QUORVANE
  const std::string program = whole_file(QV_QUORVANE);
  ASSERT_FALSE(program.empty());
  for (const char* variable : variables) {
    EXPECT_EQ(program.find(variable), std::string::npos) << variable;
  }
#else
  GTEST_SKIP() << "this build has no desktop program";
#endif
}

// A browser that runs for five seconds and writes nothing is stopped at the limit the setting
// gives (without it, the print waits the browser out and reports the missing file), and a
// setting that is no time is refused before any command runs.
TEST(QvInvoke, APrintTimeLimitSettingBoundsTheBrowsersRun) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("qv-invoke-print-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const std::filesystem::path browser = scratch / "slow-browser";
  std::ofstream(browser) << "#!/bin/sh\nsleep 5\n";
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  const std::string environment = "XDG_CACHE_HOME='" + (scratch / "cache").string() +
                                  "' TESSMIRE_DESKTOP_BROWSER_PATH='" + browser.string() + "' ";
  const auto print_with_limit = [&](const std::string& limit) {
    return run_qv_invoke_with(environment + "QV_PDF_RUN_TIME_LIMIT_MS=" + limit,
                              "generate_pdf_preview '{\"html\":\"<p>cv</p>\"}'");
  };

  const Outcome bounded = print_with_limit("300");
  EXPECT_EQ(bounded.status, 1);
  EXPECT_EQ(bounded.output,
            "pdf export timed out: browser did not exit within the timeout and no PDF was "
            "produced\n");
  for (const char* refused : {"0", "3s", "''", "-5"}) {
    const Outcome outcome = print_with_limit(refused);
    EXPECT_EQ(outcome.status, 2) << refused;
    EXPECT_EQ(outcome.output,
              "qv-invoke: QV_PDF_RUN_TIME_LIMIT_MS is not a whole number of milliseconds above "
              "zero\n")
        << refused;
  }
  std::filesystem::remove_all(scratch);
}

}  // namespace
