// The signed account commands (heartbeat, ledger, quota, models, redeem, contact binding) and
// the anonymous announcements, through the dispatcher against the platform double: what each
// sends, what it answers, and that a refused argument sends nothing.
#include <gtest/gtest.h>

#include "entitlement/platform_fixture.h"
#include "support/package_info.h"

namespace qv::test {
namespace {

struct PlatformServices : PlatformWorkspace {
  // The requests to one path since the log was cleared.
  std::vector<PlatformDouble::LoggedRequest> sent(const std::string& path) const {
    // The first signed command in a workspace also registers the device, so the log can hold more
    // than the request under test. Filtering by path lets the tests count exactly one.
    std::vector<PlatformDouble::LoggedRequest> found;
    for (auto& request : platform.requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }
  // Taking the version from the package keeps the expected bodies right when the version changes.
  std::string version() const { return support::version_text(support::package_info().version); }
};

TEST_F(PlatformServices, HeartbeatSendsItsBodyAndReadsThreeIntegers) {
  struct Case {
    JsonValue arguments;
    std::string reply;
    std::string body;
    std::string answer;
  };
  const std::string plain = R"({"active_scope":"","app_version":")" + version() + R"(","risk_flags":0})";
  // Only JSON integers that fit are read. "3", 1.5, 2.0 and 9223372036854775808, one above the
  // signed 64-bit maximum, all become 0, while -5 is kept. For planId a missing or unfit value
  // gives null, so 0 and null stay distinct. An array reply reads as an object without fields. A
  // null activeScope equals an omitted one, and " chat " is sent untrimmed.
  const std::vector<Case> cases = {
      {JsonValue::object(), R"({"onlineCount":3,"creditsMilli":12500})", plain,
       R"({"onlineCount":3,"creditsMilli":12500,"planId":null})"},
      {{{"activeScope", nullptr}}, R"({"onlineCount":"3","creditsMilli":1.5,"planId":-2})", plain,
       R"({"onlineCount":0,"creditsMilli":0,"planId":-2})"},
      {{{"activeScope", " chat "}}, R"({"onlineCount":9223372036854775808,"planId":"pro","creditsMilli":-5})",
       R"({"active_scope":" chat ","app_version":")" + version() + R"(","risk_flags":0})",
       R"({"onlineCount":0,"creditsMilli":-5,"planId":null})"},
      {JsonValue::object(), "[]", plain, R"({"onlineCount":0,"creditsMilli":0,"planId":null})"},
      {JsonValue::object(), R"({"onlineCount":2.0,"planId":0})", plain,
       R"({"onlineCount":0,"creditsMilli":0,"planId":0})"},
  };
  for (const Case& c : cases) {
    platform.set_reply("/v1/device/heartbeat", c.reply);
    platform.clear_log();
    EXPECT_EQ(call("platform_heartbeat", c.arguments).value(), c.answer) << c.reply;
    const auto beats = sent("/v1/device/heartbeat");
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].body, c.body);
    EXPECT_EQ(beats[0].method, "POST");
    EXPECT_EQ(beats[0].header("content-type"), "application/json");
  }

  // The device is registered by now, so an empty log means the wrong type was refused before any
  // request.
  platform.clear_log();
  EXPECT_TRUE(call_error("platform_heartbeat", {{"activeScope", 5}}).starts_with("invalid args `activeScope`"));
  EXPECT_TRUE(platform.requests().empty());

  platform.set_fault("/v1/device/heartbeat", {.status = 503, .body = ""});
  EXPECT_EQ(call_error("platform_heartbeat", JsonValue::object()),
            R"({"status":503,"code":"http_error","message":"服务端返回 503"})");
}

TEST_F(PlatformServices, LedgerQueryFollowsItsRulesAndIsNotSigned) {
  struct Case {
    JsonValue arguments;
    std::string query;
  };
  // Without arguments the page is 1 and the size 20. Values out of range are clamped, not refused:
  // page -3 becomes 1, size 0 becomes 1 and size 500 becomes 50. Filters are trimmed, full-width
  // spaces included, and left out if nothing remains. The encoding is that of forms: a space
  // becomes +, and even ~ is escaped as %7E.
  const std::vector<Case> cases = {
      {JsonValue::object(), "page=1&page_size=20"},
      {{{"page", 0}, {"pageSize", 0}}, "page=1&page_size=1"},
      {{{"page", -3}, {"pageSize", 500}}, "page=1&page_size=50"},
      {{{"page", 7}, {"pageSize", 35}, {"kind", nullptr}, {"scope", nullptr}}, "page=7&page_size=35"},
      {{{"kind", "  consume "}, {"scope", "a b"}}, "page=1&page_size=20&kind=consume&scope=a+b"},
      {{{"kind", "\u3000\u3000"}, {"scope", ""}}, "page=1&page_size=20"},
      {{{"scope", "x~y/é&="}}, "page=1&page_size=20&scope=x%7Ey%2F%C3%A9%26%3D"},
  };
  for (const Case& c : cases) {
    platform.clear_log();
    const JsonValue answer = call_ok("platform_ledger", c.arguments);
    EXPECT_EQ(answer["total"], 0);
    const auto ledger = sent("/v1/account/ledger");
    ASSERT_EQ(ledger.size(), 1u) << c.arguments.dump();
    // The double checks the signature over the bare path, so an answer proves it.
    EXPECT_EQ(ledger[0].raw_query, c.query) << c.arguments.dump();
  }
  // A wrong type is treated more strictly than a wrong range: a fraction, a number written as text
  // and a numeric kind are each refused without a request.
  for (const JsonValue& bad : {JsonValue{{"pageSize", 2.5}}, JsonValue{{"page", "2"}},
                               JsonValue{{"kind", 1}}}) {
    platform.clear_log();
    EXPECT_TRUE(call_error("platform_ledger", bad).starts_with("invalid args `")) << bad.dump();
    EXPECT_TRUE(platform.requests().empty());
  }
}

TEST_F(PlatformServices, PassThroughRepliesAreSortedWhateverTheirKind) {
  // Sorting reaches the nested object too: b comes before y inside a.
  platform.set_reply("/v1/quota", R"({"z":1,"a":{"y":2,"b":3}})");
  EXPECT_EQ(call("platform_quota", JsonValue::object()).value(), R"({"a":{"b":3,"y":2},"z":1})");
  platform.set_reply("/v1/ai/models", R"(["m1","m2"])");
  EXPECT_EQ(call("platform_list_models", JsonValue::object()).value(), R"(["m1","m2"])");
  // The top level need not be an object; a bare string passes through with its quotes.
  platform.set_reply("/v1/ai/models", R"("text")");
  EXPECT_EQ(call("platform_list_models", JsonValue::object()).value(), R"("text")");
  platform.set_fault("/v1/ai/models", {.status = 502, .body = ""});
  EXPECT_EQ(call_error("platform_list_models", JsonValue::object()),
            R"({"status":502,"code":"http_error","message":"服务端返回 502"})");
}

TEST_F(PlatformServices, RedeemTrimsItsCodeAndRefusesAMissingOne) {
  // Trimming covers the full-width space U+3000 as well as the ASCII one. A code of blanks is
  // still sent, as an empty string, so judging it is left to the platform; only a missing key is
  // refused locally.
  for (const auto& [code, body] : std::vector<std::pair<std::string, std::string>>{
           {"  AB-12\u3000", R"({"code":"AB-12"})"}, {"   ", R"({"code":""})"}}) {
    platform.clear_log();
    EXPECT_EQ(call_ok("platform_redeem", {{"code", code}})["balanceMilli"], 5000);
    ASSERT_EQ(sent("/v1/redeem").size(), 1u);
    EXPECT_EQ(sent("/v1/redeem")[0].body, body);
  }
  platform.clear_log();
  EXPECT_EQ(call_error("platform_redeem", JsonValue::object()),
            "invalid args `code` for command `platform_redeem`: command platform_redeem missing "
            "required key code");
  EXPECT_TRUE(platform.requests().empty());
}

TEST_F(PlatformServices, BindingSendsArgumentsAsGivenAndNeverPassesTheCodeOn) {
  // A platform that hands out the verification code would let the binding skip the contact.
  platform.set_reply("/v1/account/send-code", R"({"expiresIn":300,"devCode":"483920"})");
  // Unlike the redeem code, these arguments are neither trimmed nor checked for being empty, so
  // the platform gets exactly what the caller typed.
  const std::string answer =
      call("platform_send_verify_code", {{"kind", ""}, {"target", " me@example.com "}}).value();
  EXPECT_EQ(answer, R"({"expiresIn":300})");
  ASSERT_EQ(sent("/v1/account/send-code").size(), 1u);
  EXPECT_EQ(sent("/v1/account/send-code")[0].body, R"({"kind":"","target":" me@example.com "})");
  // Removing the code from the answer is not enough: no file under the data home, whatever its
  // purpose, may contain it either.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.folder())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(read_file(entry.path()).find("483920"), std::string::npos) << entry.path();
    }
  }

  platform.clear_log();
  EXPECT_TRUE(call_error("platform_bind_account", {{"kind", "email"}, {"target", "me@example.com"}})
                  .starts_with("invalid args `code`"));
  EXPECT_TRUE(platform.requests().empty());
  platform.set_reply("/v1/account/bind", R"({"merged":true,"emailBonusMilli":2000})");
  EXPECT_EQ(call("platform_bind_account",
                 {{"kind", "email"}, {"target", "me@example.com"}, {"code", " 1 "}})
                .value(),
            R"({"emailBonusMilli":2000,"merged":true})");
  // The spaces around the code survive, and the body's keys are sorted, whatever order the caller
  // used.
  EXPECT_EQ(sent("/v1/account/bind")[0].body,
            R"({"code":" 1 ","kind":"email","target":"me@example.com"})");
}

TEST_F(PlatformServices, AnnouncementsAreAnonymousAndNeverAnError) {
  struct Case {
    JsonValue arguments;
    std::string path;
    std::string query;
  };
  const std::string own = "version=" + version();
  // The channel must match exactly: "Beta" and " beta" both fall back to stable, while beta and
  // canary are accepted. The version is trimmed, and a blank or null one is replaced by the
  // program's own. Asking for the history changes the path and drops the version even when one is
  // given.
  const std::vector<Case> cases = {
      {JsonValue::object(), "/v1/announcements", "channel=stable&" + own},
      {{{"channel", "Beta"}, {"version", "   "}}, "/v1/announcements", "channel=stable&" + own},
      {{{"channel", " beta"}, {"version", nullptr}, {"history", false}}, "/v1/announcements",
       "channel=stable&" + own},
      {{{"channel", "beta"}, {"version", " 2.0.1 beta "}}, "/v1/announcements",
       "channel=beta&version=2.0.1+beta"},
      {{{"channel", "canary"}, {"version", "9"}, {"history", true}}, "/v1/announcements/history",
       "channel=canary"},
  };
  for (const Case& c : cases) {
    platform.clear_log();
    EXPECT_EQ(call("platform_announcements", c.arguments).value(), R"({"items":[]})");
    const auto requests = platform.requests();
    // The first case runs in a fresh workspace, where a signed command would have had to register
    // the device first. A single request therefore shows that announcements work without one.
    ASSERT_EQ(requests.size(), 1u) << c.arguments.dump();  // no identity load
    EXPECT_EQ(requests[0].path, c.path);
    EXPECT_EQ(requests[0].raw_query, c.query);
    EXPECT_FALSE(requests[0].has("x-device-id"));
  }

  // Fields other than items are passed on too, null ones included, with keys sorted at both
  // levels.
  platform.set_reply("/v1/announcements", R"({"total":1,"items":[{"title":"t","id":2}],"a":null})");
  EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(),
            R"({"a":null,"items":[{"id":2,"title":"t"}],"total":1})");
  // An error status and a 200 whose body is not JSON lead to the same empty list as an unreachable
  // platform does below.
  for (const PlatformDouble::Fault& fault :
       {PlatformDouble::Fault{.status = 500, .body = R"({"detail":{"message":"boom"}})"},
        PlatformDouble::Fault{.status = 200, .body = "<html></html>", .content_type = "text/html"}}) {
    platform.set_fault("/v1/announcements", fault);
    EXPECT_EQ(call("platform_announcements", JsonValue::object()).value(), R"({"items":[]})");
  }
  point_at(PlatformDouble::dead_base_url());
  EXPECT_EQ(call("platform_announcements", {{"history", true}}).value(), R"({"items":[]})");
  // The tolerance ends at the platform's failures: an argument of the wrong type is still reported
  // to the caller.
  EXPECT_TRUE(call_error("platform_announcements", {{"history", "yes"}}).starts_with("invalid args `history`"));
}

TEST_F(PlatformServices, WithoutADeviceNothingIsSent) {
  // With registration failing, no signed command can obtain a device, and each must hand on the
  // registration's own error instead of one of its own.
  platform.set_fault("/v1/device/register", {.status = 500, .body = R"({"detail":{"code":"down","message":"停机"}})"});
  // The arguments are complete on purpose, since a missing one would be refused first and hide the
  // registration error.
  const std::vector<std::pair<std::string, JsonValue>> calls = {
      {"platform_heartbeat", JsonValue::object()},
      {"platform_quota", JsonValue::object()},
      {"platform_list_models", JsonValue::object()},
      {"platform_ledger", JsonValue::object()},
      {"platform_redeem", {{"code", "A"}}},
      {"platform_send_verify_code", {{"kind", "email"}, {"target", "t"}}},
      {"platform_bind_account", {{"kind", "email"}, {"target", "t"}, {"code", "1"}}}};
  for (const auto& [command, arguments] : calls) {
    EXPECT_EQ(call_error(command, arguments), R"({"status":500,"code":"down","message":"停机"})")
        << command;
  }
  // The number of registration attempts is left open; what matters is that no other path was ever
  // requested.
  for (const auto& request : platform.requests()) EXPECT_EQ(request.path, "/v1/device/register");
}

}  // namespace
}  // namespace qv::test
