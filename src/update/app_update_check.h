// Asking update feeds whether a newer version exists. One ready updater asks its endpoints in
// turn until one answers usably; the candidates are asked in order and the first updater that
// answers decides, whether it offers an update or not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"
#include "update/app_update_candidates.h"
#include "update/app_update_manifest.h"
#include "update/app_update_records.h"

namespace qv::update {

struct OfferedUpdate {
  UpdateManifest manifest;
  UpdatePackage package;
  std::string current_version;
  // The updater that found it, which also downloads and verifies the package.
  ReadyUpdater updater;
};

// Nothing when the feed has no newer version (or answers 204 No Content).
using UpdateCheckOutcome = std::optional<OfferedUpdate>;

Result<UpdateCheckOutcome> check_updater(const ReadyUpdater& updater);

// Fails with "failed to check for updates: " + the last failed check's cause, or with "failed
// to check for updates" when there was no updater to ask.
Result<UpdateCheckOutcome> check_update_candidates(const std::vector<ReadyUpdater>& updaters);

// The record for an outcome, with "force" and "min_supported_version" read from the raw
// manifest's top level.
AppUpdateCheck app_update_check_record(const UpdateCheckOutcome& outcome,
                                       const std::string& current_version,
                                       std::uint64_t checked_at_epoch_ms);

// The whole check: time stamp, candidates, checks, record.
Result<AppUpdateCheck> check_for_app_update(const UpdaterEnvironment& environment);

// "Quorvane-Updater/1.8.12": how the updater names itself to feeds and package hosts.
std::string updater_user_agent(const ReadyUpdater& updater);

}  // namespace qv::update
