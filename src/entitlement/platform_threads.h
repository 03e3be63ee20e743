// The platform client's two background threads, each a plain detached thread that blocks on the
// application's runtime for one operation at a time:
//
//   endpoint watcher  after 5 s, then 6 h after each cycle: fetches the "stable" configuration;
//                     a verified one's announced address is applied, and when the address
//                     changed the cached identity is dropped and the interface is told
//                     ("desktop://platform-endpoint-changed" {"version":N})
//   heartbeat         after 8 s, then 90 s after each beat ended: one heartbeat
//
// Plain network failures (status 0, network_error) stay silent; other failures are one line on
// standard error. The program's threads run until the process ends; tests stop theirs.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>

#include "entitlement/remote_config.h"
#include "platform/app_handle.h"

namespace qv::entitlement {

inline constexpr const char* kPlatformEndpointChangedEvent = "desktop://platform-endpoint-changed";

struct EndpointWatcherOptions {
  std::chrono::milliseconds first_delay{5'000};
  std::chrono::milliseconds interval{21'600'000};
  std::string config_public_key = configured_config_public_key();
};

struct HeartbeatOptions {
  std::chrono::milliseconds first_delay{8'000};
  std::chrono::milliseconds interval{90'000};
};

// One cycle of the watcher without its sleeps, verifying with that key.
void run_endpoint_watch_cycle(platform::AppHandle& app, const std::string& config_public_key);
// One beat of the heartbeat thread without its sleeps.
void run_heartbeat_beat(platform::AppHandle& app);

void platform_endpoint_watcher(platform::AppHandle& app, const EndpointWatcherOptions& options,
                               std::stop_token stop = {});
void platform_heartbeat_loop(platform::AppHandle& app, const HeartbeatOptions& options,
                             std::stop_token stop = {});

// Each starts its loop on a detached thread of its own; the handle must outlive the process's
// use of it (the program's does).
void start_platform_endpoint_watcher(platform::AppHandle& app, EndpointWatcherOptions options = {});
void start_platform_heartbeat(platform::AppHandle& app, HeartbeatOptions options = {});

}  // namespace qv::entitlement
