// The platform's signed configuration per release channel ("stable", "beta", "canary"): one
// unsigned GET /v1/config, the payload's signature checked (config_signature.h), and a verified
// payload kept in WORKSPACE/entitlement/config-CHANNEL.json. An unverified payload is never
// returned or kept; the caller learns only why. Only the payload is signed, so an old signed
// reply could be replayed: every payload the channel has moved on from is remembered (its
// digest, in config-CHANNEL.superseded.json) and refused when it comes back. The reply's version
// orders nothing, since anyone on the way may change it; a version no platform can have issued
// yet is refused and not kept. The check and the writes of one channel run under that
// channel's lock, and each file is replaced atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "entitlement/platform_error.h"
#include "support/json_value.h"
#include "support/json_writer.h"

namespace qv::entitlement {

struct RemoteConfigSnapshot {
  std::string channel;
  std::int64_t version = 0;
  JsonValue payload = JsonValue::object();  // empty unless verified
  bool verified = false;
  std::string verification;
  std::uint64_t fetched_at_epoch_ms = 0;
};

void write_json(JsonWriter& out, const RemoteConfigSnapshot& snapshot);

// Exactly "beta" or "canary" stay; anything else (other cases, blanks) is "stable".
std::string normalize_release_channel(std::string_view requested);

std::filesystem::path remote_config_cache_path(const std::filesystem::path& workspace_root,
                                               std::string_view channel);

// `public_key_text` is the configuration key to verify with (standard base64; empty: none).
PlatformResult<RemoteConfigSnapshot> fetch_remote_config(std::string_view requested_channel,
                                                         std::string_view public_key_text);

// The key fetches of the command and the endpoint watcher use: the built-in one unless
// qv-invoke has put the QV_CONFIG_PUBKEY of its environment in its place.
std::string configured_config_public_key();
void set_config_public_key_override(std::string key_text);

// The command: the channel ("stable" when none) with the configured key.
PlatformResult<RemoteConfigSnapshot> platform_remote_config(const std::optional<std::string>& channel);

// Called with the channel's lock held, after the replay check and before the writes; lets a
// test start a competing fetch at the one moment it matters.
void set_config_cache_hook_for_testing(std::function<void()> hook);

}  // namespace qv::entitlement
