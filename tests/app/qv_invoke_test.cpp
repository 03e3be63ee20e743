#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs qv-invoke through the shell with both streams captured.
Outcome run_qv_invoke(const std::string& arguments) {
  const std::string command = std::string(QV_QV_INVOKE) + " " + arguments + " 2>&1";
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

// The start-up and restore kill switches, the platform's test key and authority, and the lowered sleeps of
// the background threads.
TEST(QvInvoke, OnlyTheRunnerCarriesTheTestHooks) {
  const char* variables[] = {"QV_STARTUP_RECOVERY_KILL_AFTER", "QV_RESTORE_KILL_AFTER",
                             "QV_MIGRATION_KILL_AFTER", "QV_CONFIG_PUBKEY",
                             "QV_PLATFORM_CA_FILE", "QV_BACKGROUND_DELAYS_MS"};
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

}  // namespace
