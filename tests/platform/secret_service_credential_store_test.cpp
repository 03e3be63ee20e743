// Runs the program's credential store against a real gnome-keyring Secret Service. The test
// starts itself again inside a dbus-run-session of its own, with a keyring daemon started and
// unlocked there and HOME pointing at a temporary folder, so it neither needs nor touches the
// desktop's session or the user's keyrings.
#include "platform/secret_service_credential_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/scoped_data_home.h"

namespace qv::platform {
namespace {

constexpr const char* kInKeyringSession = "QV_IN_KEYRING_SESSION";

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome run(const std::string& command) {
  Outcome outcome;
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

void check_store_operations(CredentialStore& store) {
  const std::string target = "Quorvane/test.raw";
  EXPECT_EQ(store.read(target).value(), std::nullopt);
  ASSERT_TRUE(store.write(target, ""));
  EXPECT_EQ(store.read(target).value(), std::optional<std::string>(""));
  const std::string bytes("\xFF\x00\xC3", 3);
  ASSERT_TRUE(store.write(target, bytes));
  EXPECT_EQ(store.read(target).value(), std::optional<std::string>(bytes));
  EXPECT_TRUE(
      credential_manager_read(store, target)
          .error()
          .starts_with("secret from the Secret Service for Quorvane/test.raw is not UTF-8: "));
  ASSERT_TRUE(store.remove(target));
  EXPECT_TRUE(store.remove(target)) << "removing a missing credential succeeds";
  EXPECT_EQ(store.read(target).value(), std::nullopt);
}

// The vault's commands as the program runs them: qv-invoke, one process per call.
void check_vault_commands() {
  const std::string invoke = QV_QV_INVOKE;
  const Outcome written = run(
      invoke +
      R"( write_secret_value '{"input":{"key":" provider.openai.api_key ","value":"  sk-live-123  "}}')");
  ASSERT_EQ(written.status, 0) << written.output;
  EXPECT_NE(written.output.find(R"({"key":"provider.openai.api_key","provider":"openai",)"),
            std::string::npos)
      << written.output;
  EXPECT_EQ(written.output.find("sk-live-123"), std::string::npos) << "the answer holds no value";

  const Outcome read = run(invoke + R"( read_secret_value '{"key":"provider.openai.api_key"}')");
  EXPECT_EQ(read.status, 0) << read.output;
  EXPECT_EQ(read.output, "\"sk-live-123\"\n");

  const Outcome lookup = run("secret-tool lookup target Quorvane/provider.openai.api_key");
  EXPECT_EQ(lookup.status, 0) << lookup.output;
  EXPECT_EQ(lookup.output, "sk-live-123");

  const Outcome status = run(invoke + " get_secret_vault_status '{}'");
  EXPECT_EQ(status.status, 0) << status.output;
  EXPECT_EQ(
      status.output.rfind(R"({"backend":"os_keyring","encryptedAtRest":true,"status":"ready",)", 0),
      0u)
      << status.output;

  const Outcome array_form =
      run(invoke + R"( write_secret_value '{"input":["sync.webdav.password",null,null,"pw"]}')");
  EXPECT_EQ(array_form.status, 0) << array_form.output;
  const Outcome cleared =
      run(invoke + R"( write_secret_value '{"input":{"key":"sync.webdav.password","value":" "}}')");
  EXPECT_EQ(cleared.status, 0) << cleared.output;
  EXPECT_EQ(cleared.output.find("sync.webdav.password"), std::string::npos) << cleared.output;
  EXPECT_NE(run("secret-tool lookup target Quorvane/sync.webdav.password").status, 0);

  const Outcome device =
      run(invoke +
          R"( write_secret_value '{"input":{"key":"platform.device.private_key","value":"k"}}')");
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.output, "设备凭据只允许由身份恢复模块管理\n");
}

// Every file under `folder` whose bytes contain `needle`.
std::vector<std::string> files_holding(const std::filesystem::path& folder,
                                       const std::string& needle) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() &&
        test::read_file(entry.path()).find(needle) != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// Plaintext values that an older workspace left in the fallback file, a device key among them,
// move into the keyring at the next write; afterwards no file of the user holds any secret.
void check_plaintext_leaves_the_files() {
  const std::filesystem::path home = std::getenv("HOME");
  const std::filesystem::path workspace =
      std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "com.quorvane.desktop" / "workspace";
  test::write_file(
      workspace / "secrets" / "vault-fallback.json",
      R"({"schemaVersion":1,"updatedAtEpochMs":7,"entries":{)"
      R"("provider.gemini.api_key":{"encoding":"utf8_plaintext","encrypted":false,)"
      R"("value":"gemini-plain-4711","importedFrom":"legacy","importedAtEpochMs":1},)"
      R"("platform.device.private_key":{"encoding":"utf8_plaintext","encrypted":false,)"
      R"("value":"device-plain-4711","importedFrom":"legacy","importedAtEpochMs":1}}})");
  const std::string invoke = QV_QV_INVOKE;
  const Outcome written = run(
      invoke +
      R"( write_secret_value '{"input":{"key":"provider.exa_pool.api_key","value":"exa-4711"}}')");
  ASSERT_EQ(written.status, 0) << written.output;
  EXPECT_EQ(run("secret-tool lookup target Quorvane/provider.gemini.api_key").output,
            "gemini-plain-4711");
  EXPECT_EQ(run("secret-tool lookup target Quorvane/platform.device.private_key").output,
            "device-plain-4711");
  EXPECT_FALSE(std::filesystem::exists(workspace / "secrets" / "vault-fallback.json"));
  for (const char* secret : {"gemini-plain-4711", "device-plain-4711", "exa-4711", "sk-live-123"}) {
    EXPECT_EQ(files_holding(home, secret), std::vector<std::string>{}) << secret;
  }
}

TEST(SecretServiceKeyring, VaultKeepsItsSecretsInTheDesktopKeyring) {
  if (std::getenv(kInKeyringSession) != nullptr) {
    check_store_operations(system_credential_store());
    check_vault_commands();
    check_plaintext_leaves_the_files();
    return;
  }
  // The data, cache and config folders all lie under the home that the check searches; the
  // keyring daemon keeps its own files elsewhere, since with an empty password they hold the
  // secrets readably.
  test::ScopedDataHome keyring;
  test::ScopedDataHome home;
  const std::string cache = (home.folder() / ".cache").string();
  const std::string config = (home.folder() / ".config").string();
  const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
  const Outcome session =
      run("XDG_CACHE_HOME='" + cache + "' XDG_CONFIG_HOME='" + config +
          "' dbus-run-session -- bash -c 'export $(echo \"\" | HOME=\"$1\" XDG_DATA_HOME=\"$1\" "
          "gnome-keyring-daemon --unlock --components=secrets) && gdbus wait --session --timeout 30 org.freedesktop.secrets && " +
          std::string(kInKeyringSession) +
          "=1 exec \"$0\" "
          "--gtest_filter=SecretServiceKeyring.VaultKeepsItsSecretsInTheDesktopKeyring' '" +
          self + "' '" + keyring.folder().string() + "'");
  EXPECT_EQ(session.status, 0) << session.output;
  EXPECT_NE(session.output.find("[  PASSED  ] 1 test"), std::string::npos) << session.output;
}

// With no session bus to reach the Secret Service, reads and writes say so rather than giving
// a bare error code.
TEST(SecretServiceKeyring, WithoutASessionBusReadsAndWritesNameTheCause) {
  test::ScopedDataHome home;
  const std::string invoke = QV_QV_INVOKE;
  const std::string no_bus =
      "env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY "
      "XDG_RUNTIME_DIR='" +
      home.folder().string() + "' ";
  const Outcome written = run(
      no_bus + invoke +
      R"( write_secret_value '{"input":{"key":"provider.openai.api_key","value":"sk-nobus"}}')");
  EXPECT_EQ(written.status, 1) << written.output;
  EXPECT_TRUE(
      written.output.starts_with("failed to write secret to the Secret Service "
                                 "(Quorvane/provider.openai.api_key): no session bus: "))
      << written.output;
  const Outcome read =
      run(no_bus + invoke + R"( read_secret_value '{"key":"provider.openai.api_key"}')");
  EXPECT_EQ(read.status, 1) << read.output;
  EXPECT_TRUE(
      read.output.starts_with("failed to read secret from the Secret Service "
                              "(Quorvane/provider.openai.api_key): no session bus: "))
      << read.output;
  for (const Outcome* outcome : {&written, &read}) {
    EXPECT_EQ(outcome->output.find("error 0"), std::string::npos) << outcome->output;
  }
}

}  // namespace
}  // namespace qv::platform
