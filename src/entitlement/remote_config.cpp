#include "entitlement/remote_config.h"

#include <array>
#include <mutex>

#include "app/platform_base_url.h"
#include "entitlement/anonymous_request.h"
#include "entitlement/config_signature.h"
#include "entitlement/reply_fields.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/json_reader.h"
#include "workspace/paths.h"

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

std::int64_t version_of(const JsonValue& reply) {
  return as_signed_integer(reply_member(reply, "version")).value_or(0);
}

// The version of the channel's kept file; nothing when there is no readable one.
std::optional<std::int64_t> kept_version(const std::filesystem::path& file) {
  const auto text = read_utf8_file(file);
  if (!text) return std::nullopt;
  const auto kept = parse_json_text(*text);
  if (!kept || !kept->is_object() || !kept->contains("version")) return std::nullopt;
  return version_of(*kept);
}

// Keeps a verified payload unless a later version is kept already; false then.
PlatformResult<bool> keep_verified_config(const std::filesystem::path& root,
                                          const RemoteConfigSnapshot& snapshot,
                                          const JsonValue& payload) {
  const auto file = remote_config_cache_path(root, snapshot.channel);
  std::lock_guard lock(channel_mutex(snapshot.channel));
  if (const auto kept = kept_version(file); kept && snapshot.version < *kept) return false;
  std::function<void()> hook;
  {
    std::lock_guard settings(settings_mutex);
    hook = cache_hook;
  }
  if (hook) hook();
  if (auto created = qv::create_directory(file.parent_path()); !created) {
    return std::unexpected(platform_error_owned("persist_failed", std::move(created).error()));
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
  const auto root = workspace::resolve_workspace_root();
  if (!root) return std::unexpected(platform_error_owned("workspace_error", root.error()));
  const std::string base = app::resolve_platform_base_url(*root, std::nullopt);
  RemoteConfigSnapshot snapshot;
  snapshot.channel = normalize_release_channel(requested_channel);

  auto reply = get_anonymous(base, "/v1/config", {{"channel", snapshot.channel}});
  if (!reply) {
    return std::unexpected(
        platform_error_owned("network_error", "网络请求失败：" + reply.error().text));
  }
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
