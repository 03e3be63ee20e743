// The endpoint state file: validation of announced addresses, failure counting and swaps, the
// rules for applying a configuration, and overlapping updates.
#include "entitlement/remote_endpoint.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "entitlement/platform_base_url.h"
#include "support/clock.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"

namespace qv::entitlement {
namespace {

// Exercises the endpoint record against a real file under the workspace root. Tests put a starting
// record on disk with store, let record_endpoint_result count outcomes or apply_remote_endpoint
// take in a configuration, then read the file back with stored and ask resolve_platform_base_url
// which address would be used. The file is the state these calls share, which is why the overlap
// tests can write it from several threads and from two processes. home must stay declared before
// root, since root is initialised from it.
struct EndpointState : testing::Test {
  test::ScopedDataHome home;
  std::filesystem::path root = home.workspace_root();

  // ASSERT_TRUE only returns from this helper, so after a failed save the failure is reported but
  // the calling test runs on.
  void store(RemoteEndpoint record) { ASSERT_TRUE(save_remote_endpoint(root, record)); }
  RemoteEndpoint stored() { return load_remote_endpoint(root).value(); }
};

TEST(EndpointValidation, ChecksInOrder) {
  // The scheme takes 8 characters, so 192 more give exactly 200, the longest address accepted; the
  // same text plus one b is 201 and is refused.
  const std::string long_host = "https://" + std::string(192, 'a');
  struct Case {
    std::string raw;
    Result<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"  https://api.example.com//  ", "https://api.example.com"},
      {"https://api.example.com:8443", "https://api.example.com:8443"},
      {"", ""},
      {" / ", ""},
      {long_host, long_host},
      {long_host + "b", failure("地址长度不能超过 200")},
      {"https://api example.com", failure("地址不能包含空白字符")},
      {"api.example.com", failure("地址必须带 https:// 前缀")},
      {"https://user@api.example.com/x", failure("地址格式不正确")},
      {"https://@", failure("地址格式不正确")},
      {"https://", failure("地址必须带 https:// 前缀")},  // its slashes go first
      {"https://api.example.com/v1", failure("地址只能填协议与主机，不能带路径")},
      {"https://api.example.com?a", failure("地址只能填协议与主机，不能带路径")},
      {"https://api.example.com#a", failure("地址只能填协议与主机，不能带路径")},
      {"http://api.example.com", failure("地址必须是 https")},
      {"HTTPS://api.example.com", failure("地址必须是 https")},
  };
  ASSERT_EQ(long_host.size(), 200u);
  for (const Case& c : cases) EXPECT_EQ(validate_endpoint_url(c.raw), c.expected) << c.raw;
}

// An outcome with no record on disk gives no notice and must not create the file; resolution then
// ends at the built-in address.
TEST_F(EndpointState, NothingIsCountedWithoutAnAnnouncedAddress) {
  EXPECT_EQ(record_endpoint_result(root, false), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(remote_endpoint_path(root)));
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://api.quorvane.app");
}

// The swap does not reset the count: failure 3 exchanges the two addresses and leaves 3 in the
// record, 4 to 7 pass silently, and 8 brings in the built-in address. The stored addresses survive
// that step, so one success, which zeroes the count, brings b.example back.
TEST_F(EndpointState, ThreeFailuresSwapOnceAndEightFallBackToTheBuiltInAddress) {
  store({.base_url = "https://a.example", .fallback_url = "https://b.example"});
  EXPECT_EQ(record_endpoint_result(root, false), std::nullopt);
  EXPECT_EQ(record_endpoint_result(root, false), std::nullopt);
  EXPECT_EQ(record_endpoint_result(root, false), "主地址连续失败，已切换到备用地址 https://b.example");
  RemoteEndpoint swapped = stored();
  EXPECT_EQ(swapped.base_url, "https://b.example");
  EXPECT_EQ(swapped.fallback_url, "https://a.example");
  EXPECT_EQ(swapped.previous_url, "https://a.example");
  EXPECT_TRUE(swapped.swapped);
  EXPECT_EQ(swapped.fail_count, 3u);
  EXPECT_NE(swapped.switched_at_epoch_ms, 0u);
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://b.example");

  for (int i = 4; i <= 7; ++i) EXPECT_EQ(record_endpoint_result(root, false), std::nullopt) << i;
  EXPECT_EQ(record_endpoint_result(root, false), "远端地址持续不可用，已回落到内置地址");
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://api.quorvane.app");

  EXPECT_EQ(record_endpoint_result(root, true), std::nullopt);
  EXPECT_EQ(stored().fail_count, 0u);
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://b.example");
  // The count was zeroed, so these are failures 1 to 3 again, yet the record is already marked
  // swapped and the addresses stay put.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record_endpoint_result(root, false), std::nullopt);
  EXPECT_EQ(stored().base_url, "https://b.example") << "one swap per applied configuration";

  // The largest 32-bit count must stay where it is. Wrapping to 0 would look like a success and
  // put a failing address back in use.
  store({.base_url = "https://a.example", .fail_count = 4'294'967'295u});
  record_endpoint_result(root, false);
  EXPECT_EQ(stored().fail_count, 4'294'967'295u);
}

TEST_F(EndpointState, TheFileIsWrittenWholeAndReadStrictly) {
  store({.base_url = "https://a.example", .version = -3, .fail_count = 2});
  EXPECT_EQ(test::read_file(remote_endpoint_path(root)),
            "{\n  \"baseUrl\": \"https://a.example\",\n  \"fallbackUrl\": \"\",\n"
            "  \"version\": -3,\n  \"fetchedAtEpochMs\": 0,\n  \"failCount\": 2,\n"
            "  \"swapped\": false,\n  \"previousUrl\": \"\",\n  \"switchedAtEpochMs\": 0\n}");
  // Each text breaks one rule: a repeated member, a number written as a string, text after the
  // closing brace, an array in place of the object. The whole record is then unreadable, not just
  // the member concerned.
  for (const char* text : {R"({"baseUrl":"x","baseUrl":"y"})", R"({"failCount":"1"})",
                           R"({"baseUrl":"x"} z)", R"(["x"])"}) {
    test::write_file(remote_endpoint_path(root), text);
    EXPECT_EQ(load_remote_endpoint(root), std::nullopt) << text;
  }
  // Unknown and absent members do not stop the address from being read, and it is trimmed on the
  // way out.
  test::write_file(remote_endpoint_path(root), R"({"baseUrl":" https://c.example/ ","other":1})");
  EXPECT_EQ(remote_endpoint_base_url(root), "https://c.example");
}

TEST_F(EndpointState, ApplyingAConfigurationFollowsTheSwitchRules) {
  const auto payload = [](const char* primary, const char* fallback = "") {
    return JsonValue{{"apiBaseUrl", primary}, {"apiBaseUrlFallback", fallback}};
  };
  // Both addresses are checked before anything is saved: the primary is valid here, but the bad
  // fallback rejects the whole configuration and no file appears.
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://a.example", "ftp://b"), 1),
            failure("地址必须是 https"));
  EXPECT_FALSE(std::filesystem::exists(remote_endpoint_path(root)));
  // An empty primary is not an error; it just reports that nothing was switched.
  EXPECT_EQ(apply_remote_endpoint(root, payload(""), 1), false);

  EXPECT_EQ(apply_remote_endpoint(root, payload("https://a.example/", "https://b.example"), 1), true);
  EXPECT_EQ(stored().switched_at_epoch_ms, 0u) << "learning the first address is no switch";
  record_endpoint_result(root, false);

  // The same primary again is a refresh: the result is false although the version moves to 2, and
  // the empty fallback does not erase b.example.
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://a.example"), 2), false);
  EXPECT_EQ(stored().version, 2);
  EXPECT_EQ(stored().fail_count, 1u) << "a refresh keeps the count";
  EXPECT_EQ(stored().fallback_url, "https://b.example");

  RemoteEndpoint recent = stored();
  const auto now = static_cast<std::uint64_t>(now_epoch_ms().value());
  // A switch has to be 600,000 ms old before the next one. At 599,000 ms c.example is held back,
  // and the remaining second is all the time the next two calls have before the wait runs out.
  recent.switched_at_epoch_ms = now - 599'000;
  recent.previous_url = "https://old.example";
  store(recent);
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://c.example"), 3), false);
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://old.example"), 3), false);
  // The wait is now over, so the refusal of old.example comes from previous_url alone.
  recent.switched_at_epoch_ms = now - 600'000;
  store(recent);
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://old.example"), 3), false)
      << "the address replaced last is not taken back";
  // A real switch starts afresh: the address left behind becomes previous_url, the count returns
  // to 0 and, unlike in a refresh, the empty fallback replaces b.example.
  EXPECT_EQ(apply_remote_endpoint(root, payload("https://c.example"), 3), true);
  const RemoteEndpoint switched = stored();
  EXPECT_EQ(switched.base_url, "https://c.example");
  EXPECT_EQ(switched.previous_url, "https://a.example");
  EXPECT_EQ(switched.fallback_url, "");
  EXPECT_EQ(switched.fail_count, 0u);
  EXPECT_FALSE(switched.swapped);
  EXPECT_GE(switched.switched_at_epoch_ms, now);
}

// Counting is a read, an increment and a write. If two overlapped, both could store the same next
// number and the total would fall short of 6 * 40 = 240. The record has no fallback address, so no
// swap is mixed in.
TEST_F(EndpointState, OverlappingOutcomesAreAllCountedAndReadersSeeWholeFiles) {
  store({.base_url = "https://a.example"});
  constexpr int kThreads = 6;
  constexpr int kFailuresEach = 40;
  std::atomic<bool> writing{true};
  std::atomic<int> unreadable{0};
  std::thread reader([&] {
    while (writing) {
      if (!load_remote_endpoint(root)) ++unreadable;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < kFailuresEach; ++i) record_endpoint_result(root, false);
    });
  }
  for (auto& writer : writers) writer.join();
  // The reader loops until this flag falls. It is cleared after the writers are joined, so that
  // reads go on throughout, and before reader.join(), which would otherwise never return.
  writing = false;
  reader.join();
  EXPECT_EQ(stored().fail_count, static_cast<std::uint32_t>(kThreads * kFailuresEach));
  EXPECT_EQ(unreadable.load(), 0);
}

// Two processes, as the program and qv-invoke (or its watcher thread) count at once.
TEST_F(EndpointState, OutcomesOfTwoProcessesAreAllCounted) {
  store({.base_url = "https://a.example"});
  constexpr int kFailuresEach = 60;
  std::vector<pid_t> children;
  for (int process = 0; process < 2; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The children share the file but not memory, so a lock inside one process could not protect
    // the count. A child must leave through _exit, which skips destructors and exit handlers;
    // returning would run the fixture's cleanup and go on with the test run in the child.
    if (child == 0) {
      for (int i = 0; i < kFailuresEach; ++i) record_endpoint_result(root, false);
      ::_exit(0);
    }
    children.push_back(child);
  }
  // Both children must have ended before the count is read, or outcomes still to be written would
  // be missed; the total is 2 * 60 = 120.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(stored().fail_count, static_cast<std::uint32_t>(2 * kFailuresEach));
}

// Settings outrank the stored record. When the settings file cannot be parsed, resolution moves on
// to the record instead of failing. An explicit override also outranks the record and is trimmed
// in the same way.
TEST_F(EndpointState, TheSettingsAddressWinsWithoutTrailingSlashes) {
  store({.base_url = "https://a.example"});
  auto settings = workspace::load_workspace_settings(root).value();
  settings.platform.base_url = " https://s.example/// ";
  ASSERT_TRUE(workspace::save_workspace_settings(root, settings));
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://s.example");
  test::write_file(root / "settings" / "workspace-settings.json", "{not json");
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, std::nullopt), "https://a.example");
  EXPECT_EQ(entitlement::resolve_platform_base_url(root, " https://override.example/ "),
            "https://override.example");
}

}  // namespace
}  // namespace qv::entitlement
