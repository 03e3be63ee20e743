// The account record and the platform settings command, through the dispatcher.
#include <gtest/gtest.h>

#include "entitlement/platform_fixture.h"
#include "support/json_reader.h"
#include "workspace/settings_store.h"

namespace qv::entitlement {
namespace {

struct PlatformCommands : test::PlatformWorkspace {
  std::string account_with(const std::string& body) {
    platform.set_account_body(body);
    const auto answered = call("platform_account", JsonValue::object());
    return answered ? *answered : "failed: " + answered.error();
  }
};

TEST_F(PlatformCommands, TheAccountRecordTakesEachFieldByItsRule) {
  const JsonValue registered = call_ok("platform_register", JsonValue::object());
  const std::string device_part =
      R"("hwHint":")" + registered["hwHint"].get<std::string>() + R"(","installId":")" +
      registered["installId"].get<std::string>() + R"(","baseUrl":")" + platform.base_url() + "\"";
  EXPECT_EQ(registered["hwHint"].get<std::string>().size(), 8u);
  EXPECT_EQ(account_with("{}"),
            R"({"deviceId":"dev-1-4f2a9c71","userId":"","creditsMilli":0,"planId":null,"planExpireAt":null,)" +
                device_part +
                R"(,"onlineCount":null,"deviceStatus":null,"phoneBound":false,"emailBound":false,)"
                R"("freeGrantedMilli":0,"emailBonusGranted":true,"emailBonusMilli":0})");
  const JsonValue full = JsonValue::parse(account_with(
      R"({"deviceId":"theirs","hwHint":"x","userId":"usr-other","creditsMilli":-250,"planId":3,)"
      R"("planExpireAt":"2027-01-01","onlineCount":2,"deviceStatus":3,"phoneBound":"true",)"
      R"("emailBound":true,"freeGrantedMilli":1000,"emailBonusGranted":0,"emailBonusMilli":500})"));
  EXPECT_EQ(full["deviceId"], "dev-1-4f2a9c71");
  EXPECT_EQ(full["hwHint"], registered["hwHint"]);
  EXPECT_EQ(full["userId"], "usr-other");
  EXPECT_EQ(full["creditsMilli"], -250);
  EXPECT_EQ(full["planId"], 3);
  EXPECT_EQ(full["planExpireAt"], "2027-01-01");
  EXPECT_EQ(full["deviceStatus"], 3);
  EXPECT_EQ(full["phoneBound"], false);
  EXPECT_EQ(full["emailBonusGranted"], true);
  EXPECT_EQ(full["emailBonusMilli"], 500);
  EXPECT_EQ(JsonValue::parse(account_with(R"({"planId":"3","onlineCount":1.5})"))["planId"], nullptr);
  EXPECT_EQ(JsonValue::parse(account_with("[1,2]"))["creditsMilli"], 0);
  EXPECT_EQ(JsonValue::parse(account_with(R"({"creditsMilli":null})"))["creditsMilli"], 0);
}

TEST_F(PlatformCommands, EveryAcceptedSourceReachesTheIdentityLoad) {
  for (const char* arguments : {R"({"source":"legacy"})", R"({"source":{"current":null}})",
                                R"({"source":null})", "{}"}) {
    const auto answered = call("platform_register", JsonValue::parse(arguments));
    if (!answered) {
      EXPECT_EQ(JsonValue::parse(answered.error())["code"], "device_recovery_required") << arguments;
    }
  }
  EXPECT_GE(platform.count("/v1/device/register"), 1u);
}

TEST_F(PlatformCommands, CreditsThatAreNotAnIntegerAreABadResponse) {
  call_ok("platform_register", JsonValue::object());
  for (const char* credits : {"1.5", "\"100\"", "18446744073709551615", "true"}) {
    platform.set_account_body(std::string(R"({"creditsMilli":)") + credits + "}");
    const JsonValue error = JsonValue::parse(call_error("platform_account", JsonValue::object()));
    EXPECT_EQ(error["code"], "bad_response") << credits;
    EXPECT_EQ(error["status"], 0);
    EXPECT_TRUE(error["message"].get<std::string>().starts_with("响应格式不正确：")) << credits;
  }
}

TEST_F(PlatformCommands, SettingsUpdatesTrimAndResetTheIdentityOnlyForANewAddress) {
  call_ok("platform_register", JsonValue::object());
  const auto checks = [&] { return platform.count("/v1/device/me"); };
  struct Case {
    JsonValue input;
    std::string base_url;
    std::string model;
    bool resets;
  };
  const std::string base = platform.base_url();
  const std::vector<Case> cases = {
      {{{"model", "  fast-1 "}}, base, "fast-1", false},
      {{{"baseUrl", base + "///"}}, base, "fast-1", true},
      {{{"baseUrl", nullptr}, {"model", nullptr}}, base, "fast-1", false},
      {JsonValue::object(), base, "fast-1", false},
      {JsonValue::array({base + "/", "m2"}), base, "m2", true},
      {{{"baseUrl", "   "}}, "", "m2", false},
      {{{"baseUrl", "/"}}, "", "m2", true},
      {{{"baseUrl", "https://a.example /"}}, "https://a.example ", "m2", true},
  };
  for (const Case& c : cases) {
    point_at(base);
    call_ok("platform_account", JsonValue::object());
    const std::size_t before = checks();
    const JsonValue document = call_ok("platform_settings_update", {{"input", c.input}});
    EXPECT_EQ(document["platform"]["baseUrl"], c.base_url) << c.input.dump();
    EXPECT_EQ(document["platform"]["model"], c.model);
    EXPECT_EQ(workspace::load_workspace_settings(home.workspace_root())->platform.base_url, c.base_url);
    if (c.base_url == base) {
      call_ok("platform_account", JsonValue::object());
      EXPECT_EQ(checks() - before, c.resets ? 1u : 0u) << c.input.dump();
    }
  }
}

TEST_F(PlatformCommands, AnAddressInTheClearIsRefusedAndAHandEditedOneSendsNothing) {
  const std::string settings = test::read_file(workspace::workspace_settings_path(home.workspace_root()));
  for (const char* address : {"http://platform.example", "http://10.0.0.1:8080", "ftp://127.0.0.1"}) {
    EXPECT_EQ(call_error("platform_settings_update", {{"input", {{"baseUrl", address}}}}),
              "平台地址必须使用 https://（仅本机回环地址可用 http://）")
        << address;
  }
  EXPECT_EQ(test::read_file(workspace::workspace_settings_path(home.workspace_root())), settings);
  EXPECT_TRUE(call_error("platform_settings_update", {{"input", {{"model", 3}}}}).starts_with("invalid args `input`"));

  auto document = workspace::load_workspace_settings(home.workspace_root()).value();
  document.platform.base_url = "http://platform.example";
  ASSERT_TRUE(workspace::save_workspace_settings(home.workspace_root(), document));
  EXPECT_EQ(call_error("platform_register", JsonValue::object()),
            R"({"status":0,"code":"request_build_error","message":"平台地址必须使用 https://（仅本机回环地址可用 http://）"})");
  EXPECT_EQ(platform.requests().size(), 0u);
}

// A request path is appended to the address: user information would hide the host, a query
// or a fragment would swallow the path, a control character would end the request line.
TEST_F(PlatformCommands, TheAddressHoldsOnlySchemeHostPortAndPath) {
  const auto settings_path = workspace::workspace_settings_path(home.workspace_root());
  const std::string settings = test::read_file(settings_path);
  const std::string parts =
      "平台地址只能包含协议、主机、端口和路径（不能带用户信息、查询、片段或控制字符）";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"https://user:secret@platform.example", parts},
      {"https://127.0.0.1@platform.example/v1", parts},
      {"https://platform.example/some/path?x=1#", parts},
      {"https://platform.example?x=1", parts},
      {"https://platform.example#top", parts},
      {"https://platform.example/a\x01b", parts},
      {"https://platform.example/a\r\nHost: other", parts},
      {"https://platform.example/a b", "平台地址格式不正确"},
      {"https://platform.example:99999", "平台地址格式不正确"},
      {"https://:443", "平台地址格式不正确"},
  };
  for (const auto& [address, message] : refused) {
    EXPECT_EQ(call_error("platform_settings_update", {{"input", {{"baseUrl", address}}}}), message)
        << address;
  }
  EXPECT_EQ(test::read_file(settings_path), settings);

  for (const char* accepted : {"https://platform.example:8443/base/path", "http://127.0.0.1:9/p"}) {
    const JsonValue answer = call_ok("platform_settings_update", {{"input", {{"baseUrl", accepted}}}});
    EXPECT_EQ(answer["platform"]["baseUrl"], accepted);
  }

  // A hand-edited address is refused before the first registration pins it.
  auto document = workspace::load_workspace_settings(home.workspace_root()).value();
  document.platform.base_url = platform.base_url() + "/some/path?x=1#";
  ASSERT_TRUE(workspace::save_workspace_settings(home.workspace_root(), document));
  EXPECT_EQ(JsonValue::parse(call_error("platform_register", JsonValue::object()))["message"], parts);
  EXPECT_EQ(test::read_file(entitlement() / "device.json").find("firstRegistrationEndpoint"),
            std::string::npos);
  EXPECT_EQ(platform.requests().size(), 0u);
}

TEST_F(PlatformCommands, RegistrationRepliesAreReadStrictly) {
  using Fault = test::PlatformDouble::Fault;
  const std::vector<std::pair<Fault, std::string>> cases = {
      {Fault{.body = R"({"deviceId":"d","userId":"u"})"}, "响应格式不正确："},
      {Fault{.body = R"({"deviceId":"d","userId":"u","freeGranted":null})"}, "响应格式不正确："},
      {Fault{.body = R"({"deviceId":"d","deviceId":"e","userId":"u","freeGranted":true})"},
       "响应格式不正确："},
      {Fault{.body = R"({"deviceId":"","userId":"u","freeGranted":true})"},
       "平台未返回有效的设备和账号"},
      // Either id goes into a header of every signed request.
      {Fault{.body = R"({"deviceId":"dv-inj\r\nX-Injected: yes","userId":"u","freeGranted":true})"},
       "平台未返回有效的设备和账号"},
      {Fault{.body = R"({"deviceId":"d","userId":"u\u0000v","freeGranted":true})"},
       "平台未返回有效的设备和账号"},
      // Either id longer than 256 bytes would make every signed request too large.
      {Fault{.body = R"({"deviceId":")" + std::string(257, 'd') +
                     R"(","userId":"u","freeGranted":true})"},
       "平台未返回有效的设备和账号"},
      {Fault{.body = R"({"deviceId":"d","userId":")" + std::string(1'000'000, 'u') +
                     R"(","freeGranted":true})"},
       "平台未返回有效的设备和账号"},
      {Fault{.body = R"({"deviceId":"d","userId":"u","freeGranted":true,"x":)" +
                     std::string(128, '[') + std::string(128, ']') + "}"},
       "响应格式不正确：recursion limit exceeded"},
      {Fault{.body = R"({"deviceId":"d","userId":"u","freeGranted":true})", .drop_mid_body = true},
       "读取响应失败："},
  };
  for (const auto& [fault, start] : cases) {
    reset_platform_identity_state();
    platform.set_fault("/v1/device/register", fault);
    const JsonValue error = JsonValue::parse(call_error("platform_register", JsonValue::object()));
    EXPECT_EQ(error["code"], "bad_response") << fault.body;
    EXPECT_TRUE(error["message"].get<std::string>().starts_with(start)) << error.dump();
    EXPECT_NE(test::read_file(entitlement() / "device.json").find("\"pendingFirstRegistration\": true"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace qv::entitlement
