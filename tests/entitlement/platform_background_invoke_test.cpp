// The endpoint watcher and the heartbeat as `qv-invoke --background` runs them, the way the
// set-up starts them, against platform doubles speaking https with the test authority, device
// keys in a real Secret Service. Sleeps are lowered through the runner's test setting.
#include <gtest/gtest.h>

#include "doubles/platform_double.h"
#include "entitlement/remote_endpoint.h"
#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

struct Background {
  ScopedDataHome home;
  fs::path events = home.folder() / "events.jsonl";

  std::string wrapper(const PlatformDouble& platform, const std::string& delays) const {
    return "env QV_CONFIG_PUBKEY=" + platform.config_public_key() +
           " QV_PLATFORM_CA_FILE=" + LoopbackServer::ca_file() +
           " QV_BACKGROUND_DELAYS_MS=" + delays + " QV_EVENTS=" + events.string();
  }
  // The address the client learnt earlier, as the watcher would have stored it.
  void learnt(const std::string& address) const {
    entitlement::RemoteEndpoint record;
    record.base_url = address;
    ASSERT_TRUE(entitlement::save_remote_endpoint(home.workspace_root(), record));
  }
};

TEST(PlatformBackground, AnAnnouncedAddressIsAppliedAndUsedNext) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  Background background;
  PlatformDouble first(Transport::https);
  PlatformDouble next(Transport::https);
  background.learnt(first.base_url());
  first.set_config({.payload = R"({"apiBaseUrl":")" + next.base_url() + R"("})", .version = "7"});

  // The watcher starts at once and the heartbeat 2.5 s later: a change that lands after the first
  // beat leaves the device registered at the old address, which the new one does not know, so the
  // gap is wide enough for a loaded machine.
  const QvInvokeOutcome run =
      run_qv_invoke({"--background", "5"}, background.wrapper(first, "0,60000,2500,60000"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "[platform-endpoint] 已应用新的服务端地址\n");
  EXPECT_EQ(read_file(background.events),
            R"({"event":"desktop://platform-endpoint-changed","payload":{"version":7}})"
            "\n");
  ASSERT_EQ(first.count("/v1/config"), 1u);
  EXPECT_EQ(first.requests()[0].raw_query, "channel=stable");
  EXPECT_EQ(first.count("/v1/device/heartbeat"), 0u);
  // The heartbeat after the change is the new address's first device, registered there.
  EXPECT_EQ(next.count("/v1/device/register"), 1u);
  const auto beats = next.requests();
  ASSERT_FALSE(beats.empty());
  EXPECT_EQ(beats.back().path, "/v1/device/heartbeat");

  const QvInvokeOutcome account =
      run_qv_invoke({"platform_account", "{}"}, background.wrapper(first, "0,0,0,0"));
  EXPECT_EQ(account.status, 0) << account.err;
  EXPECT_EQ(next.count("/v1/account/me"), 1u);
  EXPECT_EQ(first.count("/v1/account/me"), 0u);
}

TEST(PlatformBackground, OnlyPlatformRefusalsArePrinted) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  Background background;
  PlatformDouble platform(Transport::https);
  background.learnt(platform.base_url());
  platform.set_fault("/v1/config", {.status = 500, .body = R"({"detail":{"message":"配置服务出错"}})"});
  platform.set_fault("/v1/device/heartbeat", {.status = 200, .body = "{}"});
  // The beat is due 100 ms in; the run lasts long enough for a first registration and beat on a
  // loaded machine under the sanitizers.
  const QvInvokeOutcome refused = run_qv_invoke(
      {"--background", "6"}, background.wrapper(platform, "100,60000,100,60000"));
  EXPECT_EQ(refused.err, "[platform-endpoint] 拉取远程配置失败：配置服务出错\n");
  EXPECT_EQ(platform.count("/v1/device/heartbeat"), 1u);

  background.learnt("https" + PlatformDouble::dead_base_url().substr(4));
  const QvInvokeOutcome offline = run_qv_invoke(
      {"--background", "1"}, background.wrapper(platform, "100,60000,100,60000"));
  EXPECT_EQ(offline.status, 0);
  EXPECT_EQ(offline.err, "");
  EXPECT_FALSE(fs::exists(background.events));
}

TEST(PlatformBackground, OnlyTheRunnerReadsItsTestSettings) {
  ScopedDataHome home;
  PlatformDouble platform(Transport::https);
  entitlement::RemoteEndpoint record;
  record.base_url = platform.base_url();
  ASSERT_TRUE(entitlement::save_remote_endpoint(home.workspace_root(), record));
  platform.set_config({.payload = R"({"k":"v"})", .version = "2"});
  const std::string ca = "env QV_PLATFORM_CA_FILE=" + LoopbackServer::ca_file();
  const auto fetch = [](const std::string& wrapper) {
    const QvInvokeOutcome run = run_qv_invoke({"platform_remote_config", "{}"}, wrapper);
    return run.status == 0 ? parse_json_text(run.out).value() : JsonValue::parse(run.err);
  };

  EXPECT_EQ(fetch("env")["code"], "network_error");  // the test authority is not trusted
  EXPECT_EQ(fetch(ca)["verification"], "客户端未内置配置签名公钥，已忽略远程配置");
  const JsonValue verified = fetch(ca + " QV_CONFIG_PUBKEY=" + platform.config_public_key());
  EXPECT_EQ(verified["verified"], true);
  EXPECT_EQ(verified["payload"], JsonValue({{"k", "v"}}));
  EXPECT_TRUE(fs::exists(home.workspace_root() / "entitlement" / "config-stable.json"));
}

}  // namespace
}  // namespace qv::test
