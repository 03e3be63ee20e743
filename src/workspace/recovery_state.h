// The recovery state file "workspace-recovery/state.json": the switch the next start must make,
// the last one completed and the last failure. Written whole by atomic replacement, so a reader
// sees either the old or the new state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "support/result.h"

namespace qv::workspace {

struct PendingRecovery {
  std::string source;
  std::string operation;  // lower-case hyphenated UUID once read
  bool automatic = false;
};

struct RecoveryState {
  std::optional<PendingRecovery> pending;
  std::optional<std::string> last_applied;
  std::optional<std::string> problem;
};

constexpr auto describe_record(std::type_identity<PendingRecovery>) {
  using R = PendingRecovery;
  return record_description<R>("PendingRecovery", member("source", &R::source),
                               member("operation", &R::operation),
                               defaulted_member("automatic", &R::automatic));
}

constexpr auto describe_record(std::type_identity<RecoveryState>) {
  using R = RecoveryState;
  return record_description<R>("RecoveryState", member("pending", &R::pending),
                               member("lastApplied", &R::last_applied),
                               member("problem", &R::problem));
}

// A missing file is the empty state. "读取恢复记录失败：…" when it cannot be read,
// "恢复记录无法读取：…" when it does not parse; the file is never repaired here.
Result<RecoveryState> load_recovery_state(const std::filesystem::path& recovery_folder);

// Two-space indented, by atomic replacement; creates the folder when missing.
Status save_recovery_state(const std::filesystem::path& recovery_folder, const RecoveryState& state);

void write_json(JsonWriter& out, const PendingRecovery& pending);
void write_json(JsonWriter& out, const RecoveryState& state);

}  // namespace qv::workspace
