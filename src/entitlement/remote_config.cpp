#include "entitlement/remote_config.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "entitlement/anonymous_request.h"
#include "entitlement/config_signature.h"
#include "entitlement/device_key.h"
#include "entitlement/platform_base_url.h"
#include "entitlement/reply_fields.h"
#include "platform/paths.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/json_reader.h"

namespace qv::entitlement {
namespace {

constexpr std::array<std::string_view, 3> kChannels = {"stable", "beta", "canary"};
// One lock per channel file, so that a check of the kept version and the write after it are
// never interleaved with another writer of the same file.
std::array<std::mutex, kChannels.size()> channel_mutexes;

std::mutex settings_mutex;
std::optional<std::string> key_override;
std::function<void()> cache_hook;

std::mutex& channel_mutex(std::string_view channel) {
  for (std::size_t index = 0; index < kChannels.size(); ++index) {
    if (kChannels[index] == channel) return channel_mutexes[index];
  }
  return channel_mutexes[0];
}

constexpr std::int64_t kOneDayMs = 86'400'000;

std::int64_t version_of(const JsonValue& reply) {
  return as_signed_integer(reply_member(reply, "version")).value_or(0);
}

// The reply's version is not covered by the signature, so it may only be reported, never trusted
// to order payloads. Counters, second stamps and millisecond stamps all stay below the current
// time in milliseconds plus a day; anything above cannot have been issued yet.
bool is_believable_version(std::int64_t version) {
  const std::uint64_t now = now_epoch_ms_or_zero();
  return version <= 0 || static_cast<std::uint64_t>(version) <= now + kOneDayMs;
}

std::filesystem::path superseded_path(const std::filesystem::path& cache_file) {
  std::filesystem::path path = cache_file;
  path.replace_extension(".superseded.json");
  return path;
}

std::optional<std::string> payload_digest(const JsonValue& payload) {
  auto text = canonical_config_text(payload);
  if (!text) return std::nullopt;
  return sha256_lower_hex(*text);
}

// The digest of the payload the channel's kept file holds; nothing without a readable one.
std::optional<std::string> kept_digest(const std::filesystem::path& file) {
  const auto text = read_utf8_file(file);
  if (!text) return std::nullopt;
  const auto kept = parse_json_text(*text);
  if (!kept || !kept->is_object() || !kept->contains("payload")) return std::nullopt;
  return payload_digest((*kept)["payload"]);
}

// The digests of the payloads this channel has moved on from, oldest first.
std::vector<std::string> superseded_digests(const std::filesystem::path& file) {
  std::vector<std::string> digests;
  const auto text = read_utf8_file(file);
  if (!text) return digests;
  const auto list = parse_json_text(*text);
  if (!list || !list->is_array()) return digests;
  for (const JsonValue& entry : *list) {
    if (entry.is_string()) digests.push_back(entry.get<std::string>());
  }
  return digests;
}

// Every digest is kept, however many: a payload dropped from the list would verify again, and
// its signature never expires, so a replay of it would move the device back to what it left.
// The list grows by one digest (64 characters) per configuration the platform publishes.
Status remember_superseded(const std::filesystem::path& file, std::vector<std::string> digests,
                           const std::string& digest) {
  digests.push_back(digest);
  return replace_file_atomically(file, write_indented_json(JsonValue(digests)));
}

// Keeps a verified payload unless the channel has already moved on from it; false then. The
// signature covers the payload alone, so the payload is all a replay can be recognised by: the
// kept one may be fetched again, one it has replaced may not.
PlatformResult<bool> keep_verified_config(const std::filesystem::path& root,
                                          const RemoteConfigSnapshot& snapshot,
                                          const JsonValue& payload) {
  const auto file = remote_config_cache_path(root, snapshot.channel);
  const auto history_file = superseded_path(file);
  const std::optional<std::string> digest = payload_digest(payload);
  if (!digest) return false;
  std::lock_guard lock(channel_mutex(snapshot.channel));
  const std::optional<std::string> kept = kept_digest(file);
  const std::vector<std::string> superseded = superseded_digests(history_file);
  if (kept != digest && std::ranges::find(superseded, *digest) != superseded.end()) return false;
  std::function<void()> hook;
  {
    std::lock_guard settings(settings_mutex);
    hook = cache_hook;
  }
  if (hook) hook();
  if (auto created = qv::create_directory(file.parent_path()); !created) {
    return std::unexpected(platform_error_owned("persist_failed", std::move(created).error()));
  }
  // Marked before it is replaced: should the replacement fail, the kept payload still counts as
  // kept, since it matches the file.
  if (kept && kept != digest) {
    if (auto marked = remember_superseded(history_file, superseded, *kept); !marked) {
      return std::unexpected(platform_error_owned("persist_failed", std::move(marked).error()));
    }
  }
  // A free JsonValue is written with every object's members sorted, the payload's included.
  JsonValue document = JsonValue::object();
  document["channel"] = snapshot.channel;
  document["fetchedAtEpochMs"] = snapshot.fetched_at_epoch_ms;
  document["payload"] = payload;
  document["version"] = snapshot.version;
  if (auto written = replace_file_atomically(file, write_indented_json(document)); !written) {
    return std::unexpected(platform_error_owned("persist_failed", std::move(written).error()));
  }
  return true;
}

}  // namespace

void write_json(JsonWriter& out, const RemoteConfigSnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("channel", snapshot.channel);
  object.member("version", snapshot.version);
  object.member("payload", snapshot.payload);
  object.member("verified", snapshot.verified);
  object.member("verification", snapshot.verification);
  object.member("fetchedAtEpochMs", snapshot.fetched_at_epoch_ms);
}

std::string normalize_release_channel(std::string_view requested) {
  if (requested == "beta" || requested == "canary") return std::string(requested);
  return "stable";
}

std::filesystem::path remote_config_cache_path(const std::filesystem::path& workspace_root,
                                               std::string_view channel) {
  return workspace_root / "entitlement" / ("config-" + std::string(channel) + ".json");
}

PlatformResult<RemoteConfigSnapshot> fetch_remote_config(std::string_view requested_channel,
                                                         std::string_view public_key_text) {
  const auto root = platform::resolve_workspace_root();
  if (!root) return std::unexpected(platform_error_owned("workspace_error", root.error()));
  const std::string base = resolve_platform_base_url(*root, std::nullopt);
  RemoteConfigSnapshot snapshot;
  snapshot.channel = normalize_release_channel(requested_channel);

  auto reply = get_anonymous(base, "/v1/config", {{"channel", snapshot.channel}});
  if (!reply) return std::unexpected(std::move(reply).error());
  auto value = read_platform_json(*reply);
  if (!value) return std::unexpected(std::move(value).error());

  JsonValue payload = JsonValue::object();
  std::string signature;
  if (value->is_object()) {
    if (const auto found = value->find("payload"); found != value->end()) payload = *found;
    if (const auto found = value->find("signature"); found != value->end() && found->is_string()) {
      signature = found->get<std::string>();
    }
  }
  snapshot.version = version_of(*value);
  const ConfigVerdict verdict = verify_config_signature(payload, signature, public_key_text);
  snapshot.verification = std::string(verdict.verdict);
  snapshot.fetched_at_epoch_ms = now_epoch_ms_or_zero();
  if (!verdict.verified) return snapshot;
  if (!is_believable_version(snapshot.version)) {
    snapshot.verification = std::string(kUnbelievableVersionVerdict);
    return snapshot;
  }

  auto kept = keep_verified_config(*root, snapshot, payload);
  if (!kept) return std::unexpected(std::move(kept).error());
  if (!*kept) {
    snapshot.verification = std::string(kStaleConfigVerdict);
    return snapshot;
  }
  snapshot.verified = true;
  snapshot.payload = std::move(payload);
  return snapshot;
}

std::string configured_config_public_key() {
  std::lock_guard lock(settings_mutex);
  return key_override.value_or(std::string(built_in_config_public_key()));
}

void set_config_public_key_override(std::string key_text) {
  std::lock_guard lock(settings_mutex);
  key_override = std::move(key_text);
}

PlatformResult<RemoteConfigSnapshot> platform_remote_config(
    const std::optional<std::string>& channel) {
  return fetch_remote_config(channel.value_or("stable"), configured_config_public_key());
}

void set_config_cache_hook_for_testing(std::function<void()> hook) {
  std::lock_guard lock(settings_mutex);
  cache_hook = std::move(hook);
}

}  // namespace qv::entitlement
