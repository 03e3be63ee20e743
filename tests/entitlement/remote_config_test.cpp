// The configuration fetch against the platform double: what is returned and kept for each kind
// of reply, the channel rules, the versions that may replace a kept one, and how the kept file
// is written.
#include "entitlement/remote_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "entitlement/device_key.h"
#include "entitlement/platform_fixture.h"
#include "support/clock.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using entitlement::fetch_remote_config;
using entitlement::RemoteConfigSnapshot;

struct RemoteConfigFetch : PlatformWorkspace {
  fs::path kept(const std::string& channel) const {
    return entitlement() / ("config-" + channel + ".json");
  }
  RemoteConfigSnapshot fetch(const std::string& channel = "stable") {
    auto snapshot = fetch_remote_config(channel, platform.config_public_key());
    EXPECT_TRUE(snapshot) << (snapshot ? "" : snapshot.error().message);
    return snapshot.value_or(RemoteConfigSnapshot{});
  }
  void serve(const std::string& payload, const std::string& version) {
    platform.set_config({.payload = payload, .version = version});
  }

  // A payload served under `version` is refused with `message`, and the kept file stays as it was.
  void expect_refused(const std::string& payload, const std::string& version,
                      const std::string& message, const std::string& kept_text) {
    serve(payload, version);
    const RemoteConfigSnapshot refused = fetch();
    EXPECT_FALSE(refused.verified) << version;
    EXPECT_EQ(refused.verification, message);
    EXPECT_EQ(refused.payload, JsonValue::object());
    EXPECT_EQ(read_file(kept("stable")), kept_text);
  }
};

TEST_F(RemoteConfigFetch, AVerifiedReplyIsReturnedAndKept) {
  serve(R"({"z":{"y":1,"b":[{"d":1,"c":2}]},"apiBaseUrl":"https://a.example"})", "12");
  const RemoteConfigSnapshot snapshot = fetch();
  EXPECT_TRUE(snapshot.verified);
  EXPECT_EQ(snapshot.verification, "签名校验通过");
  EXPECT_EQ(snapshot.version, 12);
  EXPECT_EQ(write_compact_json(snapshot),
            R"({"channel":"stable","version":12,"payload":{"apiBaseUrl":"https://a.example",)"
            R"("z":{"b":[{"c":2,"d":1}],"y":1}},"verified":true,"verification":"签名校验通过",)"
            R"("fetchedAtEpochMs":)" +
                std::to_string(snapshot.fetched_at_epoch_ms) + "}");
  EXPECT_GT(snapshot.fetched_at_epoch_ms, 0u);
  const std::string expected = "{\n"
                               "  \"channel\": \"stable\",\n"
                               "  \"fetchedAtEpochMs\": " +
                               std::to_string(snapshot.fetched_at_epoch_ms) +
                               ",\n"
                               "  \"payload\": {\n"
                               "    \"apiBaseUrl\": \"https://a.example\",\n"
                               "    \"z\": {\n"
                               "      \"b\": [\n"
                               "        {\n"
                               "          \"c\": 2,\n"
                               "          \"d\": 1\n"
                               "        }\n"
                               "      ],\n"
                               "      \"y\": 1\n"
                               "    }\n"
                               "  },\n"
                               "  \"version\": 12\n"
                               "}";
  EXPECT_EQ(read_file(kept("stable")), expected);
  const auto request = platform.requests().back();
  EXPECT_EQ(request.raw_query, "channel=stable");
  EXPECT_FALSE(request.has("x-device-id"));
  EXPECT_FALSE(request.has("x-signature"));
}

TEST_F(RemoteConfigFetch, UnverifiedRepliesAreNeitherReturnedNorKept) {
  const std::string payload = R"({"apiBaseUrl":"https://a.example"})";
  struct Case {
    PlatformDouble::ConfigReply reply;
    std::string verdict;
  };
  const std::vector<Case> cases = {
      {{.payload = payload, .signed_payload = R"({"apiBaseUrl":"https://b.example"})"},
       "签名校验失败，可能被篡改"},
      {{.payload = payload, .is_signed = false}, "服务端未签名，已忽略"},
      {{.payload = payload, .signature = entitlement::base64_standard(std::string(63, 'x'))}, "签名长度错误"},
  };
  for (const Case& c : cases) {
    platform.set_config(c.reply);
    const RemoteConfigSnapshot snapshot = fetch();
    EXPECT_FALSE(snapshot.verified);
    EXPECT_EQ(snapshot.verification, c.verdict);
    EXPECT_EQ(snapshot.payload, JsonValue::object());
  }
  EXPECT_FALSE(fs::exists(entitlement()));

  // The command's own key is the build's, empty here: nothing verifies.
  serve(payload, "1");
  const JsonValue answer = call_ok("platform_remote_config", JsonValue::object());
  EXPECT_EQ(answer["verification"], "客户端未内置配置签名公钥，已忽略远程配置");
  EXPECT_EQ(answer["verified"], false);
  EXPECT_FALSE(fs::exists(entitlement()));
}

TEST_F(RemoteConfigFetch, ChannelsAndVersionsAsRead) {
  const std::vector<std::pair<std::string, std::string>> channels = {
      {"beta", "beta"}, {"canary", "canary"}, {"Beta", "stable"}, {" beta", "stable"},
      {"nightly", "stable"}, {"", "stable"}};
  for (const auto& [asked, sent] : channels) {
    EXPECT_EQ(fetch(asked).channel, sent);
    EXPECT_EQ(platform.requests().back().raw_query, "channel=" + sent);
    EXPECT_TRUE(fs::exists(kept(sent))) << sent;
  }
  // No payload member: the empty object, signed as {}.
  const std::vector<std::pair<std::string, std::int64_t>> versions = {
      {R"("7")", 0}, {"1.5", 0}, {"9223372036854775808", 0}, {"", 0}, {"-3", -3}};
  for (const auto& [written, read] : versions) {
    fs::remove_all(entitlement());
    platform.set_config({.payload = "", .version = written});
    const RemoteConfigSnapshot snapshot = fetch();
    EXPECT_TRUE(snapshot.verified) << written;
    EXPECT_EQ(snapshot.version, read) << written;
    EXPECT_EQ(parse_json_text(read_file(kept("stable"))).value()["version"], read);
  }
}

TEST_F(RemoteConfigFetch, FailuresComeBackAsPlatformErrors) {
  platform.set_fault("/v1/config", {.status = 503,
                                    .body = R"({"detail":{"code":"maintenance","message":"维护中"}})"});
  EXPECT_EQ(call_error("platform_remote_config", {{"channel", "beta"}}),
            R"({"status":503,"code":"maintenance","message":"维护中"})");
  platform.set_fault("/v1/config", {.status = 200, .body = "<html>", .content_type = "text/html"});
  EXPECT_EQ(fetch_remote_config("stable", platform.config_public_key()).error().code,
            "bad_response");
  platform.clear_fault("/v1/config");
  EXPECT_EQ(call_error("platform_remote_config", {{"channel", 5}}).rfind("invalid args `channel`", 0),
            0u);

  // A verified reply that cannot be kept is not returned either.
  write_file(entitlement(), "a file where the folder belongs");
  const auto blocked = fetch_remote_config("stable", platform.config_public_key());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().code, "persist_failed");
  EXPECT_EQ(blocked.error().status, 0);

  point_at(PlatformDouble::dead_base_url());
  const auto offline = fetch_remote_config("stable", platform.config_public_key());
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().code, "network_error");
  EXPECT_TRUE(offline.error().message.starts_with("网络请求失败：")) << offline.error().message;
}

// Only the payload is signed, so an older signed reply could be served again, under any version
// number, to move the client back to an address it has left.
TEST_F(RemoteConfigFetch, APayloadTheChannelMovedOnFromIsRefusedWhateverItsVersion) {
  const std::string old_payload = R"({"apiBaseUrl":"https://old.example"})";
  serve(old_payload, "4");
  ASSERT_TRUE(fetch().verified);
  serve(R"({"apiBaseUrl":"https://new.example"})", "5");
  ASSERT_TRUE(fetch().verified);
  const std::string kept_text = read_file(kept("stable"));

  for (const char* version : {"6", "4", "0"}) {
    expect_refused(R"({ "apiBaseUrl" : "https://old.example" })", version,
                   "配置版本早于已接受的版本，已忽略", kept_text);
  }

  // The kept payload may be fetched again; other channels keep their own history; a payload
  // never seen before is taken whatever number it comes with.
  serve(R"({"apiBaseUrl":"https://new.example"})", "5");
  EXPECT_TRUE(fetch().verified);
  serve(old_payload, "4");
  EXPECT_TRUE(fetch("beta").verified);
  serve(R"({"apiBaseUrl":"https://new.example","extra":1})", "2");
  EXPECT_TRUE(fetch().verified);
  EXPECT_EQ(parse_json_text(read_file(kept("stable"))).value()["payload"]["extra"], 1);
}

// However many payloads the channel moved on from since, the first one stays refused.
TEST_F(RemoteConfigFetch, EveryPayloadMovedOnFromStaysRefused) {
  const std::string old_payload = R"({"apiBaseUrl":"https://old.example"})";
  serve(old_payload, "4");
  ASSERT_TRUE(fetch().verified);
  serve(R"({"apiBaseUrl":"https://new.example"})", "5");
  ASSERT_TRUE(fetch().verified);
  // Three hundred configurations published after it, written as the fetches would write them.
  const fs::path history = entitlement() / "config-stable.superseded.json";
  JsonValue digests = parse_json_text(read_file(history)).value();
  ASSERT_EQ(digests.size(), 1u);
  for (int i = 0; i < 300; ++i) digests.push_back(entitlement::sha256_lower_hex(std::to_string(i)));
  write_file(history, write_compact_json(digests));
  serve(R"({"apiBaseUrl":"https://newer.example"})", "6");
  ASSERT_TRUE(fetch().verified);
  expect_refused(old_payload, "7", "配置版本早于已接受的版本，已忽略", read_file(kept("stable")));
}

// A version no platform can have issued yet is refused and leaves no trace, so it cannot shut
// out the genuine configurations after it.
TEST_F(RemoteConfigFetch, AnUnbelievableVersionIsRefusedAndForgotten) {
  serve(R"({"apiBaseUrl":"https://a.example"})", "5");
  ASSERT_TRUE(fetch().verified);
  const std::string kept_text = read_file(kept("stable"));
  const std::int64_t two_days_ahead = static_cast<std::int64_t>(now_epoch_ms_or_zero()) + 172'800'000;
  for (const std::string& version :
       {std::string("9223372036854775807"), std::to_string(two_days_ahead)}) {
    expect_refused(R"({"apiBaseUrl":"https://b.example"})", version, "配置版本不可信，已忽略",
                   kept_text);
  }
  const std::int64_t an_hour_ahead = static_cast<std::int64_t>(now_epoch_ms_or_zero()) + 3'600'000;
  serve(R"({"apiBaseUrl":"https://b.example"})", std::to_string(an_hour_ahead));
  EXPECT_TRUE(fetch().verified);
  serve(R"({"apiBaseUrl":"https://c.example"})", "6");
  EXPECT_TRUE(fetch().verified);
  EXPECT_EQ(parse_json_text(read_file(kept("stable"))).value()["payload"]["apiBaseUrl"],
            "https://c.example");
}

// A replay of the kept payload arriving while a newer one replaces it must wait and then see it
// replaced; checked without the lock, it would pass as a fetch of the kept payload and write
// the old one back.
TEST_F(RemoteConfigFetch, OneWriterAtATimeKeepsTheNewerPayload) {
  serve(R"({"v":3})", "3");
  ASSERT_TRUE(fetch().verified);
  serve(R"({"v":5})", "5");
  std::mutex mutex;
  std::condition_variable changed;
  bool second_reached_hook = false;
  std::atomic<int> hook_calls = 0;
  std::optional<RemoteConfigSnapshot> second;
  std::thread competitor;
  entitlement::set_config_cache_hook_for_testing([&] {
    if (hook_calls++ != 0) {
      std::lock_guard lock(mutex);
      second_reached_hook = true;
      changed.notify_all();
      return;
    }
    serve(R"({"v":3})", "3");
    competitor = std::thread([&] { second = fetch(); });
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return second_reached_hook; });
  });
  const RemoteConfigSnapshot first = fetch();
  competitor.join();
  entitlement::set_config_cache_hook_for_testing(nullptr);

  EXPECT_TRUE(first.verified);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->verified);
  EXPECT_EQ(second->verification, "配置版本早于已接受的版本，已忽略");
  EXPECT_EQ(parse_json_text(read_file(kept("stable"))).value()["payload"]["v"], 5);
}

// The kept file is replaced, not rewritten in place: whoever holds the earlier file keeps its
// whole bytes, and a crash mid-write cannot leave half a file.
TEST_F(RemoteConfigFetch, TheKeptFileIsReplacedWhole) {
  serve(R"({"v":1})", "1");
  ASSERT_TRUE(fetch().verified);
  const std::string first_text = read_file(kept("stable"));
  const fs::path holder = home.folder() / "held-config.json";
  fs::create_hard_link(kept("stable"), holder);

  serve(R"({"v":2})", "2");
  ASSERT_TRUE(fetch().verified);
  EXPECT_EQ(read_file(holder), first_text);
  EXPECT_NE(read_file(kept("stable")), first_text);
  EXPECT_EQ(fs::hard_link_count(kept("stable")), 1u);
  for (const auto& entry : fs::directory_iterator(entitlement())) {
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
  }
}

}  // namespace
}  // namespace qv::test
