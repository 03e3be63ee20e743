/*
 * Runs two loops, one looking for a new platform address and one sending heartbeats. Both wait a
 * first delay, then alternate a cycle and an interval until their stop token fires; the interval
 * counts from the end of a cycle, so cycles of one loop do not overlap. The loops hand their
 * network work to the application's runtime and wait for each result. A failed cycle is at most
 * logged, and the next one tries afresh.
 */
#include "entitlement/platform_threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "entitlement/heartbeat.h"
#include "entitlement/identity_loading.h"
#include "entitlement/remote_endpoint.h"
#include "platform/paths.h"
#include "support/json_writer.h"
#include "support/package_info.h"

namespace qv::entitlement {
namespace {

// False once a stop was requested (never for the program's threads).
bool sleep_unless_stopped(std::chrono::milliseconds duration, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // Nothing notifies the condition and the predicate stays false, so the wait ends only at the
  // time-out or on a stop request, which the token passes on at once.
  wake.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

// Failures without a platform answer behind them are the everyday state of an offline machine.
bool worth_a_line(const PlatformError& error) {
  return error.status != 0 && error.code != "network_error";
}

}  // namespace

void run_endpoint_watch_cycle(platform::AppHandle& app, const std::string& config_public_key) {
  auto fetched = app.runtime.run_blocking(
      [&config_public_key] { return fetch_remote_config("stable", config_public_key); });
  if (!fetched) {
    if (worth_a_line(fetched.error())) {
      write_diagnostic_line("[platform-endpoint] 拉取远程配置失败：" + fetched.error().message);
    }
    return;
  }
  // An unverified configuration changes nothing and leaves no line.
  if (!fetched->verified) return;
  const auto root = platform::resolve_workspace_root();
  if (!root) return;
  const auto applied = apply_remote_endpoint(*root, fetched->payload, fetched->version);
  if (!applied) {
    write_diagnostic_line("[platform-endpoint] 地址校验失败：" + applied.error());
    return;
  }
  // False means the address did not change, so the cached identity stays and no event goes out.
  if (!*applied) return;
  write_diagnostic_line("[platform-endpoint] 已应用新的服务端地址");
  // Done before the event, so that whoever reacts to it does not meet an identity cached for the
  // old address.
  app.runtime.run_blocking([] { reset_platform_identity_state(); });
  app.shell.emit(kPlatformEndpointChangedEvent,
                 write_compact_json(JsonValue{{"version", fetched->version}}));
}

void run_heartbeat_beat(platform::AppHandle& app) {
  const std::string version = support::version_text(support::package_info().version);
  const auto beat = app.runtime.run_blocking([&version] { return send_heartbeat(version, ""); });
  if (!beat && worth_a_line(beat.error())) {
    write_diagnostic_line("[platform-heartbeat] " + beat.error().message);
  }
}

void platform_endpoint_watcher(platform::AppHandle& app, const EndpointWatcherOptions& options,
                               std::stop_token stop) {
  if (!sleep_unless_stopped(options.first_delay, stop)) return;
  do {
    run_endpoint_watch_cycle(app, options.config_public_key);
  } while (sleep_unless_stopped(options.interval, stop));
}

void platform_heartbeat_loop(platform::AppHandle& app, const HeartbeatOptions& options,
                             std::stop_token stop) {
  if (!sleep_unless_stopped(options.first_delay, stop)) return;
  do {
    run_heartbeat_beat(app);
  } while (sleep_unless_stopped(options.interval, stop));
}

void start_platform_endpoint_watcher(platform::AppHandle& app, EndpointWatcherOptions options) {
  // The options are copied because the thread outlives this call; app is held by reference.
  std::thread([&app, options] { platform_endpoint_watcher(app, options); }).detach();
}

void start_platform_heartbeat(platform::AppHandle& app, HeartbeatOptions options) {
  std::thread([&app, options] { platform_heartbeat_loop(app, options); }).detach();
}

}  // namespace qv::entitlement
