// The update feeds a check may ask, in order: the feed under the platform address in use, then
// the feeds written in the shell configuration's "updater" section. Each candidate becomes a
// ready updater (validated addresses, current version, platform key, install mode); candidates
// that cannot be built are left out. Built afresh for every command, so a changed platform
// address applies to the next check.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/installer_command.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::update {

// The shell configuration's "updater" section.
struct UpdaterConfiguration {
  std::vector<std::string> endpoints;
  std::string public_key;  // base64 of a minisign public-key file
  std::string install_mode = "passive";
  bool insecure_transport_allowed = false;
};

// Reads plugins["updater"] of the shell configuration; a missing or mistyped section reads as
// an empty one, which then builds no updater.
UpdaterConfiguration read_updater_configuration(const JsonValue& plugins);

// The limits every update request runs under, so that a feed or package host that stops
// answering ends the command with a message instead of holding it forever. Tests shorten them.
struct UpdateLimits {
  std::chrono::milliseconds connect{15'000};
  std::chrono::milliseconds check_total{30'000};
  std::chrono::seconds download_stall{30};
  // A package beyond this is refused while it streams; no installer the feed publishes comes
  // near it.
  std::uint64_t max_package_bytes = 1ULL << 30;
};

// Everything an update check or install depends on outside its own work.
struct UpdaterEnvironment {
  UpdaterConfiguration configuration;
  std::string current_version;
  std::string platform_key;
  // The platform base address in use; nothing when the workspace root cannot be resolved.
  std::optional<std::string> platform_base;
  // A PEM file of authorities to trust instead of the system's (tests only).
  std::string ca_file;
  UpdateLimits limits;
};

struct UpdateCandidate {
  // The platform feed's address; nothing for the configured feeds.
  std::optional<std::string> platform_feed;
};

struct ReadyUpdater {
  std::vector<std::string> endpoints;
  std::string current_version_text;
  std::string platform_key;
  std::string public_key;
  platform::InstallMode install_mode = platform::InstallMode::passive;
  std::string ca_file;
  UpdateLimits limits;
};

inline constexpr std::string_view kUpdateChannel = "stable";

// The ordered candidates: the platform feed when the base qualifies, then the configured one.
// Prints "[updater] ignoring malformed platform endpoint …" for a base that does not parse.
std::vector<UpdateCandidate> list_update_candidates(
    const std::optional<std::string>& platform_base);

// Never fails: prints "[updater] no updater candidate could be built: …" when none could be.
std::vector<ReadyUpdater> build_updater_candidates(const UpdaterEnvironment& environment);

}  // namespace qv::update
