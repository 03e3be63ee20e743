/*
 * Keeps one JSON state record per workspace and decides from it which platform address requests go
 * to. Announced addresses enter through apply_remote_endpoint after validation, and request
 * outcomes through record_endpoint_result; both load the record, change it and save it while
 * holding the workspace file lock. Readers go through remote_endpoint_base_url, which takes no
 * lock and answers nothing when the stored address should not be used. The failure count, the
 * swapped flag and the switch time link the two writers: a failover limits which announcements are
 * accepted next, and an accepted announcement resets the failover.
 */
#include "entitlement/remote_endpoint.h"

#include <fmt/format.h>

#include <limits>

#include "entitlement/platform_address.h"
#include "entitlement/platform_error.h"
#include "entitlement/platform_workspace_root.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"
#include "workspace/workspace_file_lock.h"
#include "workspace/workspace_files.h"

namespace qv::entitlement {

// The member names must stay the same as those in write_record, or a saved value is not found
// again on the next load.
constexpr auto describe_record(std::type_identity<RemoteEndpoint>) {
  using R = RemoteEndpoint;
  return record_description<R>(
      "RemoteEndpoint", defaulted_member("baseUrl", &R::base_url),
      defaulted_member("fallbackUrl", &R::fallback_url), defaulted_member("version", &R::version),
      defaulted_member("fetchedAtEpochMs", &R::fetched_at_epoch_ms),
      defaulted_member("failCount", &R::fail_count), defaulted_member("swapped", &R::swapped),
      defaulted_member("previousUrl", &R::previous_url),
      defaulted_member("switchedAtEpochMs", &R::switched_at_epoch_ms));
}

namespace {

// Both thresholds are compared with the same running count, which a swap does not reset: after a
// swap at 3, five more failures in a row reach 8.
constexpr std::uint32_t kSwapAfterFailures = 3;
constexpr std::uint32_t kBuiltInAfterFailures = 8;
constexpr std::uint64_t kQuietAfterSwitchMs = 600'000;
constexpr std::size_t kMaxAddressBytes = 200;

// Walks the text by code point, so that Unicode spaces of several bytes are found as well as ASCII
// ones. A byte that does not decode advances by one, which keeps the loop moving to the end.
bool holds_white_space(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t code_point = 0;
    const std::size_t length = support::decode_utf8_at(text, at, code_point);
    const std::size_t step = length == 0 ? 1 : length;
    if (support::trim_unicode_whitespace(text.substr(at, step)).empty()) return true;
    at += step;
  }
  return false;
}

// A payload that is no object, a missing member and a member that is no string all give an empty
// string, which validate_endpoint_url accepts; a configuration without a fallback is therefore no
// error.
std::string string_member_or_empty(const JsonValue& payload, const char* name) {
  if (!payload.is_object()) return {};
  const auto found = payload.find(name);
  return found != payload.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void write_record(JsonWriter& out, const RemoteEndpoint& record) {
  JsonObjectWriter object(out);
  object.member("baseUrl", record.base_url);
  object.member("fallbackUrl", record.fallback_url);
  object.member("version", record.version);
  object.member("fetchedAtEpochMs", record.fetched_at_epoch_ms);
  object.member("failCount", record.fail_count);
  object.member("swapped", record.swapped);
  object.member("previousUrl", record.previous_url);
  object.member("switchedAtEpochMs", record.switched_at_epoch_ms);
}

}  // namespace

std::filesystem::path remote_endpoint_path(const std::filesystem::path& workspace_root) {
  return workspace_root / workspace::kRemoteEndpointFile;
}

std::optional<RemoteEndpoint> load_remote_endpoint(const std::filesystem::path& workspace_root) {
  const auto text = read_utf8_file(remote_endpoint_path(workspace_root));
  if (!text) return std::nullopt;
  // One object only: the array form the record reader also knows is no state file.
  const std::string_view body = support::trim_unicode_whitespace(*text);
  if (!body.starts_with('{')) return std::nullopt;
  auto record = read_json_text_as<RemoteEndpoint>(*text);
  if (!record) return std::nullopt;
  return std::move(*record);
}

Status save_remote_endpoint(const std::filesystem::path& workspace_root,
                            const RemoteEndpoint& record) {
  const auto path = remote_endpoint_path(workspace_root);
  QV_TRY_STATUS(qv::create_directory(path.parent_path()));
  JsonWriter out(JsonForm::indented);
  write_record(out, record);
  return replace_file_atomically(path, std::move(out).take());
}

std::optional<std::string> remote_endpoint_base_url(const std::filesystem::path& workspace_root) {
  const auto record = load_remote_endpoint(workspace_root);
  if (!record) return std::nullopt;
  const std::string_view trimmed = support::trim_unicode_whitespace(record->base_url);
  // From the eighth failure the address is withheld but stays in the file, so a single recorded
  // success, which zeroes the count, brings it back.
  if (trimmed.empty() || record->fail_count >= kBuiltInAfterFailures) return std::nullopt;
  return without_trailing_slashes(trimmed);
}

std::optional<std::string> record_endpoint_result(const std::filesystem::path& workspace_root,
                                                  bool success) {
  // Every load-change-save of the state file holds the workspace's file lock: two processes
  // counting failures at once would otherwise lose one of them.
  const auto files = workspace::lock_workspace_files(workspace_root);
  if (!files) return std::nullopt;
  auto record = load_remote_endpoint(workspace_root);
  // Without an announced address there is nothing to fail over from, so the outcome is not
  // counted.
  if (!record || record->base_url.empty()) return std::nullopt;
  if (success) {
    // The file is written only when there is a count to clear, so a run of successes costs no
    // writes. The swapped flag stays set: a success on the fallback does not lead back to the
    // first address.
    if (record->fail_count != 0) {
      record->fail_count = 0;
      (void)save_remote_endpoint(workspace_root, *record);
    }
    return std::nullopt;
  }
  // The count stops at its maximum; wrapping to 0 would put the withheld address back in use.
  if (record->fail_count < std::numeric_limits<std::uint32_t>::max()) ++record->fail_count;
  std::optional<std::string> message;
  const std::string fallback(support::trim_unicode_whitespace(record->fallback_url));
  // Equality makes the third failure the only moment for a swap. With base A and fallback B the
  // record becomes base B, fallback A, previous A, and the flag prevents a swap back to A.
  if (record->fail_count == kSwapAfterFailures && !record->swapped && !fallback.empty()) {
    record->previous_url = record->base_url;
    record->fallback_url = record->base_url;
    record->base_url = fallback;
    record->swapped = true;
    record->switched_at_epoch_ms = now_epoch_ms_or_zero();
    message = fill_message(kSwitchedToFallbackMessage, "address", record->base_url);
  } else if (record->fail_count >= kBuiltInAfterFailures) {
    message = std::string(kFellBackToBuiltInMessage);
  }
  (void)save_remote_endpoint(workspace_root, *record);
  return message;
}

void report_endpoint_outcome(bool success) {
  const auto root = platform_workspace_root();
  if (!root) return;
  if (const auto message = record_endpoint_result(*root, success)) {
    write_diagnostic_line("[platform-endpoint] " + *message);
  }
}

Result<std::string> validate_endpoint_url(std::string_view raw) {
  const std::string address = without_trailing_slashes(support::trim_unicode_whitespace(raw));
  if (address.empty()) return address;
  if (address.size() > kMaxAddressBytes) return failure(std::string(kAddressTooLongMessage));
  if (holds_white_space(address)) return failure(std::string(kAddressWhiteSpaceMessage));
  const std::size_t separator = address.find("://");
  if (separator == std::string::npos) return failure(std::string(kAddressNeedsSchemeMessage));
  const std::string_view rest = std::string_view(address).substr(separator + 3);
  // An "@" would put user information before the host, so it is refused wherever it stands.
  if (rest.empty() || rest.find('@') != std::string_view::npos)
    return failure(std::string(kAddressMalformedMessage));
  if (rest.find_first_of("/?#") != std::string_view::npos) {
    return failure(std::string(kAddressWithPathMessage));
  }
  if (address.substr(0, separator) != "https") return failure(std::string(kAddressNotHttpsMessage));
  return address;
}

Result<bool> apply_remote_endpoint(const std::filesystem::path& workspace_root,
                                   const JsonValue& payload, std::int64_t version) {
  // Both addresses are validated before the lock is taken and the record loaded, so a malformed
  // fallback rejects the whole announcement and leaves the stored state untouched.
  const std::string primary =
      QV_TRY(validate_endpoint_url(string_member_or_empty(payload, "apiBaseUrl")));
  const std::string fallback =
      QV_TRY(validate_endpoint_url(string_member_or_empty(payload, "apiBaseUrlFallback")));
  if (primary.empty()) return false;

  const auto files = QV_TRY(workspace::lock_workspace_files(workspace_root));
  const std::uint64_t now = now_epoch_ms_or_zero();
  RemoteEndpoint record = load_remote_endpoint(workspace_root).value_or(RemoteEndpoint{});
  // A repeated announcement refreshes only the version and fetch time; the failure count and swap
  // state survive, so regular fetches cannot undo a failover in progress.
  if (record.base_url == primary) {
    record.version = version;
    record.fetched_at_epoch_ms = now;
    (void)save_remote_endpoint(workspace_root, record);
    return false;
  }
  // After a swap from A to B, a configuration that still announces A would otherwise move the
  // client straight back to the address that failed. The primary is not empty here, so an empty
  // previous address never matches.
  if (primary == record.previous_url) return false;
  if (record.switched_at_epoch_ms != 0) {
    // A clock set back behind the switch time counts as no time passed, instead of wrapping the
    // unsigned difference to a huge value. A switch at 1,000,000 thus blocks a new address at
    // 1,500,000, since 500,000 is below 600,000.
    const std::uint64_t since =
        now > record.switched_at_epoch_ms ? now - record.switched_at_epoch_ms : 0;
    if (since < kQuietAfterSwitchMs) return false;
  }
  const bool had_address = !record.base_url.empty();
  record.previous_url = record.base_url;
  record.base_url = primary;
  record.fallback_url = fallback;
  record.version = version;
  record.fetched_at_epoch_ms = now;
  // The new address starts with a clean count and may swap to its own fallback once.
  record.fail_count = 0;
  record.swapped = false;
  // The first address ever stored replaces nothing, so it leaves the time at 0 and starts no quiet
  // period; the next announcement can replace it at once.
  record.switched_at_epoch_ms = had_address ? now : 0;
  QV_TRY_STATUS(save_remote_endpoint(workspace_root, record));
  return true;
}

}  // namespace qv::entitlement
