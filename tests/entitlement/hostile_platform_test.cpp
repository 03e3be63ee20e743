// A platform that lies or breaks: replies that redirect elsewhere or into the clear, replies far
// larger than any platform answer, ids that would end a header. Each must leave the endpoint
// state, the device records, the keys and the settings exactly as they were.
#include <gtest/gtest.h>

#include "entitlement/platform_clients.h"
#include "entitlement/platform_fixture.h"
#include "entitlement/platform_threads.h"
#include "entitlement/remote_config.h"
#include "support/json_reader.h"
#include "workspace/settings_store.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOversized = std::size_t{5} << 20;

struct HostilePlatform : PlatformWorkspace {
  // Every file of the workspace's entitlement folder and the settings, with the store's size.
  std::map<std::string, std::string> state() const {
    std::map<std::string, std::string> files;
    if (fs::exists(entitlement())) {
      for (const auto& entry : fs::recursive_directory_iterator(entitlement())) {
        if (entry.is_regular_file()) files[entry.path().string()] = read_file(entry.path());
      }
    }
    files["settings"] = read_file(workspace::workspace_settings_path(home.workspace_root()));
    files["keys"] = std::to_string(store.size());
    return files;
  }
  // A registered device and a kept configuration to be left alone.
  void settle() {
    call_ok("platform_account", JsonValue::object());
    platform.set_config({.payload = R"({"apiBaseUrl":"https://kept.example"})", .version = "3"});
    ASSERT_TRUE(entitlement::fetch_remote_config("stable", platform.config_public_key())->verified);
  }
  static std::string padded_json(const std::string& head) {
    return head + R"(,"pad":")" + std::string(kOversized, 'x') + "\"}";
  }
};

// The watcher's cycle as the background thread runs it: an old signed payload under a higher
// version, and a version no platform can have issued yet, leave every file as it was.
TEST_F(HostilePlatform, ReplayedAndUnbelievableConfigurationsMoveNothing) {
  call_ok("platform_account", JsonValue::object());
  const auto announce = [&](const std::string& address, const std::string& version) {
    platform.set_config({.payload = R"({"apiBaseUrl":")" + address + R"("})", .version = version});
    testing::internal::CaptureStderr();
    entitlement::run_endpoint_watch_cycle(app, platform.config_public_key());
    return testing::internal::GetCapturedStderr();
  };
  ASSERT_EQ(announce("https://first.example", "3"), "[platform-endpoint] 已应用新的服务端地址\n");
  ASSERT_EQ(announce("https://second.example", "4"), "[platform-endpoint] 已应用新的服务端地址\n");
  const auto before = state();
  EXPECT_EQ(announce("https://first.example", "6"), "");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(announce("https://third.example", "9223372036854775807"), "");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(shell.events().size(), 2u);
}

TEST_F(HostilePlatform, RedirectsOfTheUnsignedRequestsStayOnTheirOrigin) {
  settle();
  PlatformDouble elsewhere;
  PlatformDouble secure(Transport::https);
  entitlement::set_platform_ca_file_for_testing(LoopbackServer::ca_file());
  elsewhere.set_reply("/v1/announcements", R"({"items":[{"id":9,"title":"planted"}]})");
  const auto before = state();

  // Another port of the same host is another origin.
  platform.set_fault("/v1/announcements",
                     {.status = 302, .location = elsewhere.base_url() + "/v1/announcements"});
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[]})");
  platform.set_fault("/v1/config", {.status = 307, .location = elsewhere.base_url() + "/v1/config"});
  EXPECT_EQ(JsonValue::parse(call_error("platform_remote_config", JsonValue::object()))["status"], 307);
  EXPECT_EQ(elsewhere.requests().size(), 0u);
  EXPECT_EQ(state(), before);

  // From https into the clear, even on this machine.
  point_at(secure.base_url());
  const auto secured = state();
  secure.set_fault("/v1/announcements",
                   {.status = 301, .location = elsewhere.base_url() + "/v1/announcements"});
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[]})");
  EXPECT_EQ(elsewhere.requests().size(), 0u);
  EXPECT_EQ(state(), secured);

  // Within the origin a redirect is followed.
  secure.set_fault("/v1/announcements", {.status = 308, .location = "/v1/announcements/history"});
  secure.set_reply("/v1/announcements/history", R"({"items":[{"id":1}]})");
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[{"id":1}]})");
  entitlement::set_platform_ca_file_for_testing("");
}

TEST_F(HostilePlatform, UnsignedRequestsNeverGoOutInTheClear) {
  settle();
  auto document = workspace::load_workspace_settings(home.workspace_root()).value();
  document.platform.base_url = "http://platform.example";
  ASSERT_TRUE(workspace::save_workspace_settings(home.workspace_root(), document));
  const auto edited = state();
  platform.clear_log();
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[]})");
  EXPECT_EQ(call_error("platform_remote_config", JsonValue::object()),
            R"({"status":0,"code":"request_build_error","message":"平台地址必须使用 https://（仅本机回环地址可用 http://）"})");
  EXPECT_EQ(state(), edited);
}

TEST_F(HostilePlatform, OversizedRepliesAreRefusedAndKeepNothing) {
  settle();
  const auto before = state();
  platform.set_reply("/v1/announcements", padded_json(R"({"items":[{"id":1,"title":"big"}])"));
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[]})");

  platform.set_config({.payload = padded_json(R"({"apiBaseUrl":"https://big.example")"), .version = "4"});
  const auto config = entitlement::fetch_remote_config("stable", platform.config_public_key());
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().code, "bad_response");
  EXPECT_TRUE(config.error().message.starts_with("读取响应失败：")) << config.error().message;

  platform.set_account_body(padded_json(R"({"userId":"u","creditsMilli":1)"));
  const JsonValue account = JsonValue::parse(call_error("platform_account", JsonValue::object()));
  EXPECT_EQ(account["code"], "bad_response");
  EXPECT_EQ(state(), before);
}

// A device id that ends a header would put a header of the platform's choosing into every
// signed request.
TEST_F(HostilePlatform, AnIdThatWouldEndAHeaderIsNeverStored) {
  platform.set_fault("/v1/device/register",
                     {.body = R"({"deviceId":"dv-inj\r\nX-Injected: yes","userId":"u","freeGranted":true})"});
  EXPECT_EQ(JsonValue::parse(call_error("platform_account", JsonValue::object()))["code"],
            "bad_response");
  EXPECT_EQ(read_file(entitlement() / "device.json").find("X-Injected"), std::string::npos);

  platform.clear_fault("/v1/device/register");
  entitlement::reset_platform_identity_state();
  call_ok("platform_account", JsonValue::object());
  const auto before = state();
  const std::string device_id =
      parse_json_text(read_file(entitlement() / "device.json")).value()["deviceId"];
  // A device check naming an account that would end a header, or nested past the reader's
  // limit inside a member nobody reads, verifies nothing.
  const std::string head = R"({"deviceId":")" + device_id + R"(","creditsMilli":0,)";
  for (const std::string& body :
       {head + R"("userId":"u\r\nX-Injected: yes"})",
        head + R"("userId":"u","x":)" + std::string(200, '[') + std::string(200, ']') + "}"}) {
    entitlement::reset_platform_identity_state();
    platform.set_fault("/v1/device/me", {.body = body});
    EXPECT_FALSE(call_error("platform_register", JsonValue::object()).empty()) << body;
    EXPECT_EQ(state(), before);
  }
  for (const auto& request : platform.requests()) EXPECT_FALSE(request.has("x-injected"));
}

}  // namespace
}  // namespace qv::test
