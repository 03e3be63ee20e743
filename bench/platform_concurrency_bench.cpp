// How long platform_announcements takes on its own and while four slow platform calls (each
// held by the platform for seconds) and two relay streams run in the same process, against the
// loopback platform of bench/platform_concurrency.sh (QV_BENCH_PLATFORM). Target: the loaded
// time within 2 x the idle time.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shared_state_setup.h"
#include "commands/dispatcher.h"
#include "entitlement/device_key_store.h"
#include "platform/app_handle.h"
#include "platform/credential_store_in_memory.h"
#include "platform/headless_shell.h"
#include "support/async_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// The members are built in declaration order, so shell and runtime exist before app is made from
// them, and the constructor body installs the shared state last. Moving app above either would
// hand it an object not yet built.
struct BenchApp {
  qv::platform::HeadlessShell shell{""};
  qv::support::AsyncRuntime runtime;
  qv::platform::AppHandle app{.shell = shell, .runtime = runtime};
  BenchApp() { qv::app::install_shared_state(app); }

  // The promise is held by a shared_ptr because the answer may come after this function has
  // returned: the callback's copy keeps it alive until set_value, while the caller holds just the
  // future.
  std::future<qv::Result<std::string>> start(const char* name, const std::string& args) {
    auto answer = std::make_shared<std::promise<qv::Result<std::string>>>();
    auto future = answer->get_future();
    qv::commands::invoke_handler(app, name, args, [answer](qv::Result<std::string> result) {
      answer->set_value(std::move(result));
    });
    return future;
  }
  qv::Result<std::string> call(const char* name, const std::string& args) {
    return start(name, args).get();
  }
};

// The median of 15 announcement calls, in milliseconds.
double median_announcements_ms(BenchApp& bench) {
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    const auto begin = Clock::now();
    (void)bench.call("platform_announcements", "{}");
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  std::ranges::sort(times);
  // With 15 sorted times the index is 15 / 2 = 7, which leaves seven times on each side, so one
  // slow outlier does not move the result.
  return times[times.size() / 2];
}

// Waits until the platform says it holds `quota` quota requests and `chats` chat answers (it
// writes the two counts to `held_file`), with a limit far above the time that takes.
bool platform_holds(const char* held_file, int quota, int chats) {
  // An unset QV_BENCH_HELD_FILE arrives here as null and ends the wait at once instead of after 30
  // seconds.
  if (held_file == nullptr) return false;
  const auto limit = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < limit) {
    int held_quota = 0;
    int held_chats = 0;
    // The file is opened anew on each pass to see its latest counts. One that is missing or lacks
    // two numbers fails the extraction and just means another try 10 ms later.
    if (std::ifstream counts(held_file); counts >> held_quota >> held_chats) {
      if (held_quota >= quota && held_chats >= chats) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

int main() {
  const char* base = std::getenv("QV_BENCH_PLATFORM");
  if (base == nullptr) {
    std::fprintf(stderr, "QV_BENCH_PLATFORM is not set\n");
    return 1;
  }
  // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
  char home[] = "/tmp/qv-concurrency-bench.XXXXXX";
  if (mkdtemp(home) == nullptr) return 1;
  setenv("XDG_DATA_HOME", home, 1);
  qv::platform::InMemoryCredentialStore store;
  // The store is registered by address, so it is declared before bench and outlives it.
  qv::entitlement::set_device_credential_store_for_testing(&store);
  BenchApp bench;
  (void)bench.call("platform_settings_update",
                   std::string(R"({"input":{"baseUrl":")") + base + R"("}})");
  if (auto registered = bench.call("platform_register", "{}"); !registered) {
    std::fprintf(stderr, "registration failed: %s\n", registered.error().c_str());
    return 1;
  }
  const double idle = median_announcements_ms(bench);

  const auto loaded_from = Clock::now();
  std::vector<std::future<qv::Result<std::string>>> slow;
  for (int i = 0; i < 4; ++i) slow.push_back(bench.start("platform_quota", "{}"));
  for (int i = 0; i < 2; ++i) {
    if (auto started = bench.call("start_ai_prompt_stream",
                                  R"({"input":{"provider":"p","prompt":"x"}})");
        !started) {
      std::fprintf(stderr, "the stream did not start: %s\n", started.error().c_str());
      return 1;
    }
  }
  // The second measurement means something only under full load, so main first waits until the
  // four quota calls and both chat answers are held.
  if (!platform_holds(std::getenv("QV_BENCH_HELD_FILE"), 4, 2)) {
    std::fprintf(stderr, "the platform never held the four slow calls and the two streams\n");
    return 1;
  }
  const double loaded = median_announcements_ms(bench);
  // 6 ms loaded against 4 ms alone prints 1.50 x. The ratio is just reported: the exit code is 0
  // above the target too.
  std::printf("[bench] platform_announcements: %.1f ms alone, %.1f ms while four slow platform "
              "calls and two streams run: %.2f x (target: under 2 x)\n",
              idle, loaded, loaded / idle);
  for (auto& call : slow) {
    if (auto quota = call.get(); !quota) std::fprintf(stderr, "a slow call failed: %s\n", quota.error().c_str());
  }
  // The streams left no future behind, so their end is awaited through the runtime.
  bench.runtime.wait_until_idle();
  std::printf("[bench] every slow call and stream ended %.1f s after they started\n",
              std::chrono::duration<double>(Clock::now() - loaded_from).count());
  qv::entitlement::set_device_credential_store_for_testing(nullptr);
  return 0;
}
