/*
 * Works out which device identity the workspace uses and caches the result for the process.
 * load_platform_identity holds identity_mutex for the whole load, answers from the cache when it
 * may, and otherwise runs full_load. That probes the current and the legacy record, registers a
 * device when neither has left a trace, or else checks both with the platform and settles on one
 * by request, saved selection or device_recovery_choice_check. Identity, last error and recovery
 * candidates share identity_state, which the functions at the end read or clear under the same
 * mutex.
 */
#include "entitlement/identity_loading.h"

#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "entitlement/device_creation.h"
#include "entitlement/device_key_store.h"
#include "entitlement/platform_base_url.h"
#include "platform/paths.h"
#include "support/package_info.h"
#include "support/utf8.h"
#include "workspace/vault_files.h"
#include "workspace/vault_read.h"
#include "workspace/workspace_bootstrap.h"

namespace qv::entitlement {
namespace {

namespace fs = std::filesystem;

// How long a failed load is repeated from the cache, so that frequent callers don't each go to the
// platform. An error from second 100 is still returned at 114; at 115 a new load runs.
constexpr auto kErrorCacheWindow = std::chrono::seconds(15);
// This name carries no credential id, so a key found under it can't be tied to a record beforehand
// and is simply tried.
constexpr std::string_view kLegacyVaultKeyName = "platform.device.private_key";

// Guards identity_state and stays locked during the network checks, so other callers wait for a
// running load. It is not recursive: nothing reached from full_load may call a function that locks
// it, such as drop_cached_identity.
std::mutex identity_mutex;
PlatformIdentityState identity_state;

PlatformError recovery_required() {
  return platform_error("device_recovery_required", kDeviceRecoveryRequiredMessage);
}

const DeviceIdentity* record_of(const IdentityProbe& probe) {
  return std::get_if<DeviceIdentity>(&probe.record);
}

bool record_missing(const IdentityProbe& probe) {
  return std::holds_alternative<RecordMissing>(probe.record);
}

// Nothing for a failed check, so the choice between devices rests on ids the platform has
// confirmed.
std::optional<std::string> verified_device_id(const PlatformResult<DeviceVerification>& result) {
  if (!result) return std::nullopt;
  return result->verified->record.device_id;
}

// The keys to try for a record, without repeating a seed.
std::vector<DeviceSigningKey> load_device_signing_key(const IdentityProbe& probe,
                                                      const fs::path& workspace_root,
                                                      const DeviceIdentity& record) {
  // The order matters, because probe_identity_candidates stops at the first key that isn't
  // answered with bad_signature: keys stored for the record's own credential id come first, legacy
  // ones after them.
  std::vector<DeviceSigningKey> keys;
  const auto add = [&keys](const std::optional<DeviceSigningKey>& key) {
    if (!key) return;
    // The seed determines the whole key pair, so comparing seeds is enough to spare a second
    // request with the same key.
    for (const DeviceSigningKey& known : keys) {
      if (known.seed == key->seed) return;
    }
    keys.push_back(*key);
  };
  add(read_device_private_key(workspace_root, record));
  // Differs only for a legacy workspace. The credential store entry is the same for both calls,
  // but the fallback key file is looked for in the other directory.
  if (probe.workspace_dir != workspace_root) {
    add(read_device_private_key(probe.workspace_dir, record));
  }
  // Keys older versions left in the clear are only read here, never written back.
  if (const auto fallback = workspace::load_vault_fallback(probe.workspace_dir)) {
    const auto entry = fallback->entries.find(std::string(kLegacyVaultKeyName));
    if (entry != fallback->entries.end() &&
        entry->second.encoding == workspace::VaultValueEncoding::utf8_plaintext) {
      add(decode_device_private_key(entry->second.value));
    }
  }
  // A failed read among these targets only means fewer keys to try here; register_fresh_device is
  // the one that treats it as an obstacle.
  for (const std::string& value :
       workspace::read_legacy_device_key_targets(device_credential_store()).values) {
    add(decode_device_private_key(value));
  }
  return keys;
}

// Runs for two probes at once, on two threads, so it must not write to the shared state; it
// reports through its result alone.
PlatformResult<DeviceVerification> probe_identity_candidates(const IdentityProbe& probe,
                                                             const fs::path& workspace_root,
                                                             const std::string& base_url) {
  if (std::holds_alternative<RecordUnreadable>(probe.record)) {
    return std::unexpected(platform_error("identity_unreadable", kIdentityUnreadableMessage));
  }
  const DeviceIdentity* record = record_of(probe);
  if (record == nullptr)
    return std::unexpected(platform_error("identity_missing", kIdentityMissingMessage));
  // Without a device id there is nothing to compare the platform's answer with, so no request is
  // made.
  if (!record->device_id || record->device_id->empty()) {
    return std::unexpected(platform_error("identity_missing", kOriginalDeviceMissingMessage));
  }
  // Stands as the result when there is no key to try.
  PlatformResult<DeviceVerification> pending =
      std::unexpected(platform_error("credential_unavailable", kCredentialUnavailableMessage));
  for (const DeviceSigningKey& key : load_device_signing_key(probe, workspace_root, *record)) {
    auto verified = verify_device(*record, base_url, key);
    // Only bad_signature points to the wrong key; another key would not cure a different error.
    // With two keys, bad_signature followed by network_error returns network_error, and two bad
    // signatures return the second one.
    if (verified || verified.error().code != "bad_signature") return verified;
    pending = std::move(verified);
  }
  return pending;
}

// A found key passes; otherwise the probe becomes a credentialUnavailable candidate.
PlatformResult<DeviceSigningKey> credential_unavailable_error(
    const std::optional<DeviceSigningKey>& key, std::vector<DeviceRecoveryCandidate>& candidates,
    const IdentityProbe& probe) {
  if (key) return *key;
  candidates.push_back(
      candidate_state(probe, std::unexpected(platform_error("credential_unavailable", ""))));
  return std::unexpected(recovery_required());
}

// An error the user must see as it is: the platform could not be reached, or it answered.
bool is_reportable_check_failure(const PlatformResult<DeviceVerification>& result) {
  return !result && (result.error().code == "network_error" || result.error().status != 0);
}

std::optional<fs::path> legacy_workspace_of(const fs::path& workspace_root) {
  // A file system root is its own parent, so there is no neighbouring folder to look in.
  if (!workspace_root.has_parent_path() || workspace_root.parent_path() == workspace_root) {
    return std::nullopt;
  }
  return workspace::legacy_bundle_workspace_dir(workspace_root.parent_path());
}

// Refers to the shared state, so it may exist only while identity_mutex is held. The steps of a
// load write their recovery details through it even when the load fails in the end.
struct LoadContext {
  fs::path root;
  std::string base_url;
  std::optional<IdentitySource> requested;
  PlatformIdentityState& state;
};

// The fresh-workspace branch: a device is created or a pending one registered. Nothing when the
// branch does not apply.
std::optional<PlatformResult<RegistrationOutcome>> register_fresh_device(
    LoadContext& load, const IdentityProbe& current, const IdentityProbe& legacy) {
  const DeviceIdentity* record = record_of(current);
  const bool current_missing = record_missing(current);
  const bool pending = record != nullptr && record->pending_first_registration &&
                       !record->device_id.has_value();
  // Any trace of an earlier device, be it a legacy record, an unreadable one or a credential
  // entry, rules out registering, which could leave the user with a second device.
  if (!(current_missing || pending) || !record_missing(legacy) ||
      current.has_device_credential_entries || legacy.has_device_credential_entries) {
    return std::nullopt;
  }
  // The record may be dereferenced here: after the test above, a current record that isn't missing
  // is a pending one.
  if (current_missing || !record->user_id) {
    const auto legacy_keys = workspace::read_legacy_device_key_targets(device_credential_store());
    // A stored key shows that a device once existed even though its record is gone, and a failed
    // read can't rule that out. The first case is listed as recordUnavailable, the second as
    // credentialUnavailable.
    if (!legacy_keys.values.empty() || !legacy_keys.all_reads_succeeded) {
      const char* code =
          legacy_keys.all_reads_succeeded ? "identity_missing" : "credential_unavailable";
      load.state.recovery.candidates.push_back(
          candidate_state(legacy, std::unexpected(platform_error(code, ""))));
      return std::unexpected(recovery_required());
    }
  }
  // A pending record that already names a user is not fresh and takes the ordinary check instead.
  if (!current_missing && record->user_id) return std::nullopt;

  const std::string version = support::version_text(support::package_info().version);
  PlatformResult<RegistrationOutcome> outcome = std::unexpected(PlatformError{});
  if (current_missing) {
    auto created = create_device_identity(load.root);
    if (!created) return std::unexpected(platform_error_owned("identity_error", created.error()));
    outcome = register_device(created->record, load.root, load.base_url, version, created->key);
  } else {
    auto key = credential_unavailable_error(read_device_private_key(load.root, *record),
                                            load.state.recovery.candidates, current);
    if (!key) return std::unexpected(std::move(key).error());
    // A retry sends the saved record with the key stored for it, so install_id and public key
    // match the earlier attempt, and register_device holds it to the pinned address.
    outcome = register_device(*record, load.root, load.base_url, version, *key);
  }
  if (outcome) load.state.recovery.active = IdentitySource::current;
  return outcome;
}

PlatformResult<RegistrationOutcome> full_load(LoadContext& load) {
  const IdentityProbe current =
      probe_identity_source(IdentitySource::current, load.root, device_identity_path(load.root));
  // Stays a missing record without credentials when there is no legacy workspace, which later code
  // reads as no legacy trace.
  IdentityProbe legacy{RecordMissing{}, load.root, IdentitySource::legacy, false};
  if (const auto legacy_dir = legacy_workspace_of(load.root)) {
    legacy = probe_identity_source(IdentitySource::legacy, *legacy_dir,
                                   device_identity_path(*legacy_dir));
  }
  auto recovered = read_device_identity(recovered_legacy_path(load.root));
  // A readable recovered copy replaces whatever the legacy workspace holds. An unreadable one
  // counts only if nothing else is known of a legacy device, so that it leaves a trace instead of
  // passing for none. The probe's directory is kept, so keys are still looked for there.
  if (std::holds_alternative<DeviceIdentity>(recovered)) {
    legacy.record = std::move(recovered);
  } else if (std::holds_alternative<RecordUnreadable>(recovered) && record_missing(legacy) &&
             !legacy.has_device_credential_entries) {
    legacy.record = std::move(recovered);
  }

  const auto selection_read = read_identity_selection(identity_selection_path(load.root));
  // An unreadable selection is not the same as none: going on could register a new device or pick
  // another one than the user chose.
  if (std::holds_alternative<RecordUnreadable>(selection_read)) {
    return std::unexpected(recovery_required());
  }
  const IdentitySelection* selection = std::get_if<IdentitySelection>(&selection_read);
  // Cleared only now, so a load stopped by the selection file keeps the candidates of the one
  // before.
  load.state.recovery = DeviceRecoveryStatus{};

  // A request or a saved selection means there is a device to find, so neither leads to a
  // registration.
  if (!load.requested && selection == nullptr) {
    if (auto registered = register_fresh_device(load, current, legacy)) return *registered;
  }

  // Both candidates are checked at once; the legacy one on a thread of its own.
  auto legacy_check = std::async(std::launch::async, [&] {
    // Capturing by reference holds because the thread is waited for before these locals go: by
    // get() below, or by the future's destructor if the call in between throws.
    return probe_identity_candidates(legacy, load.root, load.base_url);
  });
  const auto current_result = probe_identity_candidates(current, load.root, load.base_url);
  const auto legacy_result = legacy_check.get();

  for (const IdentityProbe* candidate : std::array<const IdentityProbe*, 2>{&current, &legacy}) {
    const auto& result = candidate == &current ? current_result : legacy_result;
    // A source with neither record nor credential entries is not listed. A verified result is
    // persisted for each source, not just for the one chosen later.
    if (!record_missing(*candidate) || candidate->has_device_credential_entries) {
      load.state.recovery.candidates.push_back(candidate_state(*candidate, result));
    }
    if (result) persist_verified_identity(load.root, *candidate, *result->verified);
  }

  const bool legacy_has_trace = !record_missing(legacy) || legacy.has_device_credential_entries;
  IdentitySource chosen = IdentitySource::current;
  // An explicit request goes before the saved selection, and the automatic rule is asked only when
  // there is neither.
  if (load.requested) {
    chosen = *load.requested;
  } else if (selection != nullptr) {
    chosen = selection->source;
  } else {
    const DeviceIdentity* current_record = record_of(current);
    auto choice = device_recovery_choice_check(
        verified_device_id(current_result), verified_device_id(legacy_result),
        current_record != nullptr ? current_record->device_id : std::nullopt, legacy_has_trace);
    if (!choice) {
      // With no legacy trace the current device is the one to use: say why its check failed.
      if (!legacy_result && !current_result && !legacy_has_trace &&
          is_reportable_check_failure(current_result)) {
        return std::unexpected(current_result.error());
      }
      return std::unexpected(std::move(choice).error());
    }
    chosen = *choice;
  }

  const auto& chosen_result = chosen == IdentitySource::current ? current_result : legacy_result;
  if (!chosen_result) {
    if (is_reportable_check_failure(chosen_result)) return std::unexpected(chosen_result.error());
    return std::unexpected(recovery_required());
  }
  const SharedVerifiedDevice& device = chosen_result->verified;
  if (load.requested) {
    // Written only after the requested device has passed its check, so a failed switch leaves the
    // earlier selection in place. The device id is saved along with the source.
    const IdentitySelection chosen_selection{chosen, device->record.device_id.value_or("")};
    if (auto written = write_identity_selection(identity_selection_path(load.root), chosen_selection);
        !written) {
      return std::unexpected(platform_error_owned("persist_failed", written.error()));
    }
  } else if (selection != nullptr && device->record.device_id != selection->device_id) {
    // The selection names a device, not just a place: if it holds legacy with device d1 and the
    // legacy record now verifies as d2, the user has to choose again.
    return std::unexpected(recovery_required());
  }
  load.state.recovery.active = chosen;
  return RegistrationOutcome{device, chosen_result->credits_milli, false};
}

}  // namespace

// Counts code points, not bytes, so a multi-byte character is never cut. For "dev-12345678" and 8
// there are 12 starts, and the text from starts[4] is "12345678".
std::string last_chars(std::string_view text, std::size_t count) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    char32_t code_point = 0;
    const std::size_t length = support::decode_utf8_at(text, at, code_point);
    // A byte that doesn't decode counts as one character, so the loop moves on in any case.
    at += length == 0 ? 1 : length;
  }
  if (starts.size() <= count) return std::string(text);
  return std::string(text.substr(starts[starts.size() - count]));
}

DeviceRecoveryCandidate candidate_state(const IdentityProbe& probe,
                                        const PlatformResult<DeviceVerification>& result) {
  DeviceRecoveryCandidate candidate;
  candidate.source = probe.source;
  if (result) {
    candidate.state = "verified";
    if (const auto& user = result->verified->record.user_id) {
      candidate.account_hint = last_chars(*user, 8);
    }
    candidate.credits_milli = result->credits_milli;
  } else {
    const PlatformError& error = result.error();
    if (error.code == "identity_missing" || error.code == "identity_unreadable") {
      candidate.state = "recordUnavailable";
    } else if (error.code == "credential_unavailable") {
      candidate.state = "credentialUnavailable";
    } else if (error.status >= 1 && error.status <= 499 && error.status != 429) {
      // Asking again is not expected to change these: 403 lands here, whereas 429, 503 and status
      // 0, where no HTTP error was received, become retryPending.
      candidate.state = "verificationFailed";
    } else {
      candidate.state = "retryPending";
    }
  }
  // Taken from the probe's record, so a candidate whose check failed can be recognised too.
  if (const DeviceIdentity* record = record_of(probe); record != nullptr && record->device_id) {
    candidate.device_hint = last_chars(*record->device_id, 8);
  }
  return candidate;
}

// Chooses without the user only when nothing contradicts the choice. Verified ids a and b ask for
// a decision; a alone gives current if there is no legacy trace, else recovery; a on both sides
// gives legacy, as does b alone when the current record names no device.
PlatformResult<IdentitySource> device_recovery_choice_check(
    const std::optional<std::string>& current_verified_id,
    const std::optional<std::string>& legacy_verified_id,
    const std::optional<std::string>& current_record_id, bool legacy_has_trace) {
  if (current_verified_id && legacy_verified_id && *current_verified_id != *legacy_verified_id) {
    return std::unexpected(platform_error("device_recovery_choice", kDeviceChoiceMessage));
  }
  if (!legacy_verified_id) {
    if (current_verified_id && !legacy_has_trace) return IdentitySource::current;
    return std::unexpected(recovery_required());
  }
  // The current record counts even if its check failed: when it names a and only legacy b
  // verifies, switching over silently would abandon a.
  if (current_record_id && *current_record_id != *legacy_verified_id) {
    return std::unexpected(recovery_required());
  }
  return IdentitySource::legacy;
}

// A cached identity is returned whatever source was requested, so a switch between sources has to
// come with force set.
PlatformResult<RegistrationOutcome> load_platform_identity(
    std::optional<IdentitySource> requested_source, bool force) {
  const auto root = platform::resolve_workspace_root();
  if (!root) return std::unexpected(platform_error_owned("workspace_error", root.error()));

  std::lock_guard lock(identity_mutex);
  PlatformIdentityState& state = identity_state;
  const std::string base_url = resolve_platform_base_url(*root, std::nullopt);
  // Identity, error and candidates belong to the address they were obtained from, so a new address
  // drops them together, before anything can be set aside as the previous identity.
  if (base_url != state.base_url) state = PlatformIdentityState{.base_url = base_url};
  if (!force) {
    if (state.identity) return *state.identity;
    if (state.error && std::chrono::steady_clock::now() - state.error_at < kErrorCacheWindow) {
      return std::unexpected(*state.error);
    }
  }

  // Kept aside on the heap: a failed explicit switch puts it back.
  std::unique_ptr<RegistrationOutcome> previous;
  if (state.identity) previous = std::make_unique<RegistrationOutcome>(std::move(*state.identity));
  state.identity.reset();
  // Remembered separately because full_load replaces the whole recovery status.
  const std::optional<IdentitySource> previous_active = state.recovery.active;
  LoadContext load{*root, base_url, requested_source, state};
  auto outcome = full_load(load);
  if (outcome) {
    state.identity = *outcome;
    state.error.reset();
  } else {
    // Only a failed switch brings the old identity back. A forced reload without a requested
    // source that fails leaves none, so later callers don't go on with an identity that could not
    // be confirmed.
    if (requested_source && previous) {
      state.identity = std::move(*previous);
      state.recovery.active = previous_active;
    } else {
      state.recovery.active.reset();
    }
    // Kept even when the old identity was restored; the identity is looked at first, so the error
    // is served only once that is gone.
    state.error = outcome.error();
    state.error_at = std::chrono::steady_clock::now();
  }
  return outcome;
}

void reset_platform_identity_state() {
  std::lock_guard lock(identity_mutex);
  identity_state = PlatformIdentityState{};
}

void drop_cached_identity(const SharedVerifiedDevice& device) {
  std::lock_guard lock(identity_mutex);
  // Compares the pointers, not the contents, so a caller still holding a device from an earlier
  // load can't drop the identity that has since replaced it. The recovery status is left alone.
  if (identity_state.identity && identity_state.identity->verified == device) {
    identity_state.identity.reset();
  }
}

// Returns a copy taken under the lock, so a call during a load waits and then sees its final
// state.
DeviceRecoveryStatus current_device_recovery_status() {
  std::lock_guard lock(identity_mutex);
  return identity_state.recovery;
}

}  // namespace qv::entitlement
