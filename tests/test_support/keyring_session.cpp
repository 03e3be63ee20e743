#include "test_support/keyring_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <cstdlib>

#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

constexpr const char* kInKeyringSession = "QV_IN_KEYRING_SESSION";

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// The daemon's --unlock returns before it owns its bus name; a call made before that would start a
// second daemon through D-Bus activation, which has not unlocked the keyring.
std::string in_session(const std::string& command) {
  return "dbus-run-session -- bash -c " +
         quoted("export $(echo '' | gnome-keyring-daemon --unlock --components=secrets) "
                ">/dev/null && gdbus wait --session --timeout 30 org.freedesktop.secrets && " +
                command);
}

}  // namespace

ProcessOutcome run_shell(const std::string& command) {
  ProcessOutcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool in_keyring_session() { return std::getenv(kInKeyringSession) != nullptr; }

void run_current_test_in_keyring_session() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  ScopedDataHome home;
  const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ProcessOutcome session = run_shell(in_session(
      std::string(kInKeyringSession) + "=1 exec " + quoted(self) + " --gtest_filter=" + filter));
  EXPECT_EQ(session.status, 0) << session.output;
  EXPECT_NE(session.output.find("[  PASSED  ] 1 test"), std::string::npos) << session.output;
  // What the test printed for its reader ("[restore crash] …") shows here too; the test
  // framework's own lines ("[ RUN      ]", "[==========]") do not.
  std::istringstream lines(session.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 1 && line[0] == '[' && line[1] >= 'a' && line[1] <= 'z') {
      std::printf("%s\n", line.c_str());
    }
  }
}

ProcessOutcome run_in_own_keyring(const std::filesystem::path& home, const std::string& command) {
  // The keyring daemon keeps its sockets in the home's cache folder.
  std::filesystem::create_directories(home / ".cache");
  return run_shell("env HOME=" + quoted(home.string()) +
                   " XDG_DATA_HOME=" + quoted((home / "data").string()) + " " +
                   in_session(command));
}

std::string qv_invoke(const std::string& command, const std::string& json) {
  return quoted(QV_QV_INVOKE) + " " + command + " " + quoted(json);
}

}  // namespace qv::test
