// The endpoint watcher's cycle and the heartbeat's beat as the background threads run them:
// which outcomes print a line, when the address is applied, the identity dropped and the
// interface told; and that the loops sleep first and stop when asked.
#include "entitlement/platform_threads.h"

#include <gtest/gtest.h>

#include <thread>

#include "entitlement/platform_fixture.h"
#include "entitlement/remote_endpoint.h"

namespace qv::test {
namespace {

using entitlement::run_endpoint_watch_cycle;
using entitlement::run_heartbeat_beat;

// Runs one endpoint-watch cycle or one heartbeat at a time on the test's own thread and compares
// the captured stderr text exactly, so a silent outcome is an empty string. The platform double
// decides what each cycle meets; the effects are then read back from the saved endpoint, the
// shell's events and the double's request counts. Only the last test starts the real loops, on
// threads of its own, with delays chosen to show when they act.
struct PlatformThreads : PlatformWorkspace {
  std::string cycle() {
    testing::internal::CaptureStderr();
    run_endpoint_watch_cycle(app, platform.config_public_key());
    return testing::internal::GetCapturedStderr();
  }
  std::string beat() {
    testing::internal::CaptureStderr();
    run_heartbeat_beat(app);
    return testing::internal::GetCapturedStderr();
  }
  // The address goes into the JSON unescaped, so it must hold no quote or backslash. The version
  // is set beside the payload, not inside it.
  void announce(const std::string& address, const std::string& version) {
    platform.set_config({.payload = R"({"apiBaseUrl":")" + address + R"("})", .version = version});
  }
};

TEST_F(PlatformThreads, ANewAddressIsAppliedOnceWithResetAndEvent) {
  call_ok("platform_account", JsonValue::object());
  // Either request can verify the device, so the test follows their sum.
  const std::size_t checks = platform.count("/v1/device/me") + platform.count("/v1/device/register");

  announce("https://next.example", "7");
  EXPECT_EQ(cycle(), "[platform-endpoint] 已应用新的服务端地址\n");
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(shell.events()[0].first, "desktop://platform-endpoint-changed");
  EXPECT_EQ(shell.events()[0].second, R"({"version":7})");
  EXPECT_EQ(entitlement::load_remote_endpoint(home.workspace_root())->base_url,
            "https://next.example");
  // The cached device is gone: the next operation verifies it again.
  call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(platform.count("/v1/device/me") + platform.count("/v1/device/register"), checks + 1);

  // Same address under a higher version: the saved version moves from 7 to 8, with no line and no
  // second event.
  announce("https://next.example", "8");
  EXPECT_EQ(cycle(), "");
  EXPECT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(entitlement::load_remote_endpoint(home.workspace_root())->version, 8);
}

TEST_F(PlatformThreads, WatcherLinesForEachOutcome) {
  struct Case {
    std::function<void()> arrange;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {[&] { announce("https://next.example/v1", "1"); },
       "[platform-endpoint] 地址校验失败：地址只能填协议与主机，不能带路径\n"},
      {[&] {
         platform.set_fault("/v1/config",
                            {.status = 500, .body = R"({"detail":{"code":"x","message":"配置服务出错"}})"});
       },
       "[platform-endpoint] 拉取远程配置失败：配置服务出错\n"},
      {[&] {
         platform.clear_fault("/v1/config");
         platform.set_config({.payload = R"({"apiBaseUrl":"https://b.example"})", .is_signed = false});
       },
       ""},
      {[&] {
         platform.set_config({.payload = R"({"apiBaseUrl":"https://b.example"})",
                              .signed_payload = R"({"apiBaseUrl":"https://c.example"})"});
       },
       ""},
      {[&] { point_at(PlatformDouble::dead_base_url()); }, ""},
  };
  // The cases share one platform and depend on their order: the second one's config fault stays
  // until the third clears it, and the dead address comes last because nothing points the app
  // back.
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(cycle(), c.printed);
  }
  EXPECT_TRUE(shell.events().empty());
  EXPECT_FALSE(entitlement::load_remote_endpoint(home.workspace_root()));
}

TEST_F(PlatformThreads, HeartbeatLinesOnlyForPlatformRefusals) {
  EXPECT_EQ(beat(), "");
  EXPECT_EQ(platform.count("/v1/device/heartbeat"), 1u);
  platform.set_fault("/v1/device/heartbeat",
                     {.status = 401, .body = R"({"detail":{"code":"bad_signature","message":"设备签名无效"}})"});
  EXPECT_EQ(beat(), "[platform-heartbeat] 设备签名无效\n");
  platform.set_fault("/v1/device/heartbeat", {.status = 200, .body = "not json"});
  EXPECT_EQ(beat(), "");
  point_at(PlatformDouble::dead_base_url());
  entitlement::reset_platform_identity_state();
  EXPECT_EQ(beat(), "");
}

TEST_F(PlatformThreads, LoopsSleepFirstThenRepeatUntilStopped) {
  using namespace std::chrono_literals;
  {
    // Leaving the inner block requests stop and joins both threads, so the counts below are final.
    // The watcher is then still in its one-hour delay, and the join returns promptly only if the
    // stop wakes it.
    std::jthread heartbeat([this](std::stop_token stop) {
      entitlement::platform_heartbeat_loop(app, {.first_delay = 10ms, .interval = 20ms}, stop);
    });
    std::jthread watcher([this](std::stop_token stop) {
      entitlement::platform_endpoint_watcher(app, {.first_delay = 1h, .interval = 1h}, stop);
    });
    // Gives up after about 500 × 10 ms = 5 s, so missing heartbeats fail the check below.
    for (int wait = 0; wait < 500 && platform.count("/v1/device/heartbeat") < 3; ++wait) {
      std::this_thread::sleep_for(10ms);
    }
  }
  EXPECT_GE(platform.count("/v1/device/heartbeat"), 3u);
  EXPECT_EQ(platform.count("/v1/config"), 0u);
}

}  // namespace
}  // namespace qv::test
