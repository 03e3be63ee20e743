/*
 * Carries the record of a workspace switch from one start to the next. Loading goes from the
 * file's text through the record description to a RecoveryState, then puts the pending operation
 * into the UUID parser's form, because startup recovery names a folder after that string. Saving
 * writes the whole state through the two write_json overloads, the outer one nesting the inner.
 */
#include "workspace/recovery_state.h"

#include "support/atomic_write.h"
#include "support/file_text.h"
#include "support/json_read_error.h"
#include "support/uuid_text.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace fs = std::filesystem;

Result<RecoveryState> load_recovery_state(const fs::path& recovery_folder) {
  // Only the constant's file name is joined: the caller already passes the recovery folder, and a
  // folder part would be repeated.
  const fs::path file = recovery_folder / fs::path(kRecoveryStateFile).filename();
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  // An error here must not pass for a missing file, or the empty state would hide a recorded
  // switch.
  if (ec) return failure(fill_message(kReadRecoveryFailed, "cause", ec.message()));
  if (!exists) return RecoveryState{};
  auto text = read_utf8_file(file);
  if (!text) return failure(fill_message(kReadRecoveryFailed, "cause", text.error()));
  auto state = read_json_text_as<RecoveryState>(*text);
  if (!state) return failure(fill_message(kRecoveryUnreadable, "cause", state.error()));
  if (state->pending) {
    auto operation = parse_uuid_text(state->pending->operation);
    if (!operation) {
      return failure(fill_message(
          kRecoveryUnreadable, "cause",
          invalid_value_message(describe_found_string(state->pending->operation), "a UUID")));
    }
    state->pending->operation = *operation;
  }
  return state;
}

Status save_recovery_state(const fs::path& recovery_folder, const RecoveryState& state) {
  return write_file_atomically(recovery_folder / fs::path(kRecoveryStateFile).filename(),
                               write_indented_json(state));
}

void write_json(JsonWriter& out, const PendingRecovery& pending) {
  JsonObjectWriter object(out);
  object.member("source", pending.source);
  object.member("operation", pending.operation);
  object.member("automatic", pending.automatic);
}

void write_json(JsonWriter& out, const RecoveryState& state) {
  JsonObjectWriter object(out);
  object.member("pending", state.pending);
  object.member("lastApplied", state.last_applied);
  object.member("problem", state.problem);
}

}  // namespace qv::workspace
