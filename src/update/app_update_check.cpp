/*
 * Asks the feeds for a newer version and shapes the answer into a record. Control runs from the
 * list of updaters to one updater's endpoints to a single request. At both levels a failure moves
 * on to the next in line, while an empty outcome is a real answer, "no newer version", and ends
 * the search. A feed's error therefore reaches the caller only when no endpoint answered usably,
 * and then only the last one does.
 */
#include "update/app_update_check.h"

#include <chrono>

#include "support/http_client.h"
#include "support/unicode_trim.h"
#include "update/update_messages.h"

namespace qv::update {
namespace {

std::unexpected<std::string> endpoint_failure(std::string_view endpoint, std::string_view cause) {
  return failure(fill_message(kEndpointFailed, {{"endpoint", endpoint}, {"cause", cause}}));
}

// One endpoint's answer: an outcome, or why it was not usable.
Result<UpdateCheckOutcome> ask_endpoint(const ReadyUpdater& updater, const std::string& endpoint) {
  const http::Response response = QV_TRY(http::send(http::Request{
      .url = endpoint,
      .headers = {{"Accept", "application/json"}, {"User-Agent", updater_user_agent(updater)}},
      .connect_timeout = updater.limits.connect,
      .total_timeout = updater.limits.check_total,
      .ca_file = updater.ca_file,
  }));
  // Tested before the general range, because 204 also lies within 200 to 299 but brings no body
  // for the manifest reader.
  if (response.status == 204) return UpdateCheckOutcome();
  if (response.status < 200 || response.status > 299) {
    return failure(fill_message(
        kEndpointStatus, {{"endpoint", endpoint}, {"status", std::to_string(response.status)}}));
  }
  auto manifest = read_update_manifest(response.body);
  if (!manifest) return endpoint_failure(endpoint, manifest.error());
  const UpdateVersion current = QV_TRY(parse_update_version(updater.current_version_text));
  // An equal or older version means up to date. Comparing before a package is chosen means that a
  // feed without a package for this platform fails only when its version is newer.
  if (compare_update_versions(manifest->version, current) <= 0) return UpdateCheckOutcome();
  auto package = select_update_package(*manifest, updater.platform_key);
  if (!package) return endpoint_failure(endpoint, package.error());
  // The updater is copied into the offer because check_for_app_update passes its list as a
  // temporary, which is gone by the time the outcome is used.
  return UpdateCheckOutcome(OfferedUpdate{
      .manifest = std::move(*manifest),
      .package = std::move(*package),
      .current_version = updater.current_version_text,
      .updater = updater,
  });
}

Result<std::uint64_t> wall_clock_epoch_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 gives a negative count, which the cast to unsigned would turn into an
  // enormous time.
  if (since_epoch.count() < 0) {
    return failure(std::string(kClockBeforeEpoch));
  }
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

}  // namespace

std::string updater_user_agent(const ReadyUpdater& updater) {
  return "Quorvane-Updater/" + updater.current_version_text;
}

Result<UpdateCheckOutcome> check_updater(const ReadyUpdater& updater) {
  // This first text survives only if the endpoint list is empty, which build_updater does not let
  // through.
  std::string last_failure(kNoEndpointAnswered);
  for (const std::string& endpoint : updater.endpoints) {
    auto outcome = ask_endpoint(updater, endpoint);
    // This tests whether the request succeeded, not whether an update was found: an outcome
    // holding nothing also returns here and keeps the later endpoints from being asked.
    if (outcome) return outcome;
    last_failure = std::move(outcome).error();
  }
  return failure(std::move(last_failure));
}

Result<UpdateCheckOutcome> check_update_candidates(const std::vector<ReadyUpdater>& updaters) {
  std::optional<std::string> last_failure;
  for (const ReadyUpdater& updater : updaters) {
    auto outcome = check_updater(updater);
    if (outcome) return outcome;
    // Each failure overwrites the one before, so the message names the cause from the last updater
    // tried.
    last_failure = fill_message(kCheckFailed, "cause", outcome.error());
  }
  return failure(last_failure.value_or(std::string(kNoUpdaterToCheck)));
}

AppUpdateCheck app_update_check_record(const UpdateCheckOutcome& outcome,
                                       const std::string& current_version,
                                       std::uint64_t checked_at_epoch_ms) {
  // Without an offer the record keeps just these two values and its defaults; with one, the
  // version noted in the offer replaces the current version given here.
  AppUpdateCheck record{.checked_at_epoch_ms = checked_at_epoch_ms,
                        .current_version = current_version};
  if (!outcome) return record;
  const UpdateManifest& manifest = outcome->manifest;
  record.update_available = true;
  record.current_version = outcome->current_version;
  record.latest_version = manifest.version_text;
  record.target = outcome->package.target;
  record.download_url = outcome->package.url;
  record.notes = manifest.notes;
  record.pub_date = manifest.pub_date;
  if (const auto force = manifest.raw.find("force"); force != manifest.raw.end()) {
    // A "force" that is not a boolean, such as the string "true", reads as false.
    record.force = force->is_boolean() && force->get<bool>();
  }
  if (const auto minimum = manifest.raw.find("min_supported_version");
      minimum != manifest.raw.end() && minimum->is_string()) {
    const std::string_view trimmed =
        support::trim_unicode_whitespace(minimum->get_ref<const std::string&>());
    // A blank minimum is left unset, so it does not pass for a version. The trimmed view points
    // into the manifest, hence the copy.
    if (!trimmed.empty()) record.min_supported_version = std::string(trimmed);
  }
  return record;
}

Result<AppUpdateCheck> check_for_app_update(const UpdaterEnvironment& environment) {
  // Taken before any request, so the stamp marks the start of the check, and an unusable clock
  // fails it before a feed is asked.
  const std::uint64_t checked_at = QV_TRY(wall_clock_epoch_ms());
  const UpdateCheckOutcome outcome =
      QV_TRY(check_update_candidates(build_updater_candidates(environment)));
  return app_update_check_record(outcome, environment.current_version, checked_at);
}

}  // namespace qv::update
