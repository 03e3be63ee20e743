// A platform that takes its time: while slow platform calls wait for it, a quick command of the
// same runtime answers at once. The runtime here has a single worker, so a call that held its
// thread across the network would keep everything else waiting.
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "commands/dispatcher.h"
#include "entitlement/platform_fixture.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

struct SlowPlatform : PlatformWorkspace {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  // Starts the command and hands back its answer when it comes.
  std::future<Result<std::string>> start(const std::string& command) {
    auto answer = std::make_shared<std::promise<Result<std::string>>>();
    auto future = answer->get_future();
    EXPECT_TRUE(commands::invoke_handler(app, command, write_compact_json(JsonValue::object()),
                                         [answer](Result<std::string> result) {
                                           answer->set_value(std::move(result));
                                         }));
    return future;
  }
};

TEST_F(SlowPlatform, AQuickCommandAnswersWhileSlowPlatformCallsWait) {
  call_ok("platform_account", JsonValue::object());
  std::mutex mutex;
  std::condition_variable arrived;
  int held = 0;
  platform.set_on_arrival([&](const PlatformDouble::LoggedRequest& request) {
    if (request.path != "/v1/account/me") return;
    {
      std::lock_guard lock(mutex);
      ++held;
    }
    arrived.notify_all();
    released.wait();
  });
  std::vector<std::future<Result<std::string>>> slow;
  for (int i = 0; i < 4; ++i) slow.push_back(start("platform_account"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, 60s, [&] { return held == 4; }));
  }
  auto quick = start("platform_announcements");
  ASSERT_EQ(quick.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(quick.get().value_or(""), R"({"items":[]})");
  for (auto& call : slow) EXPECT_EQ(call.wait_for(0s), std::future_status::timeout);

  release.set_value();
  for (auto& call : slow) EXPECT_TRUE(call.get().has_value());
  runtime.wait_until_idle();
  platform.set_on_arrival(nullptr);
}

}  // namespace
}  // namespace qv::test
