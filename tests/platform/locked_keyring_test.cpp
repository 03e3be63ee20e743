// A secret in a keyring that is locked, with no way to show the unlock prompt (no display):
// reading, writing and deleting say the keyring is locked, and a read never answers that there
// is no secret, through qv-invoke as the program runs the vault's commands.
#include <gtest/gtest.h>

#include <string>

#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"

namespace {

using qv::test::qv_invoke;
using qv::test::run_shell;

constexpr const char* kLocked = R"(the keyring "login" is locked and was not unlocked)";

TEST(LockedKeyring, EveryVaultCallNamesTheLockedKeyring) {
  if (!qv::test::in_keyring_session()) return qv::test::run_current_test_in_keyring_session();
  qv::test::ScopedDataHome home;
  const auto stored = run_shell(qv_invoke(
      "write_secret_value", R"({"input":{"key":"provider.openai.api_key","value":"sk-1"}})"));
  ASSERT_EQ(stored.status, 0) << stored.output;
  const auto locked = run_shell(
      "DISPLAY= WAYLAND_DISPLAY= gdbus call --session --dest org.freedesktop.secrets "
      "--object-path /org/freedesktop/secrets --method org.freedesktop.Secret.Service.Lock "
      "\"[objectpath '/org/freedesktop/secrets/collection/login']\"");
  ASSERT_EQ(locked.status, 0) << locked.output;

  const struct {
    const char* command;
    const char* arguments;
  } calls[] = {
      {"read_secret_value", R"({"key":"provider.openai.api_key"})"},
      {"write_secret_value", R"({"input":{"key":"provider.openai.api_key","value":"sk-2"}})"},
      {"write_secret_value", R"({"input":{"key":"provider.exa.api_key","value":"exa-1"}})"},
      {"write_secret_value", R"({"input":{"key":"provider.openai.api_key","value":""}})"},
  };
  for (const auto& call : calls) {
    const auto outcome = run_shell(
        "env DISPLAY= WAYLAND_DISPLAY= " + qv_invoke(call.command, call.arguments) + " 2>&1");
    EXPECT_EQ(outcome.status, 1) << call.command << call.arguments << ": " << outcome.output;
    EXPECT_NE(outcome.output.find(kLocked), std::string::npos)
        << call.command << call.arguments << ": " << outcome.output;
  }
}

}  // namespace
