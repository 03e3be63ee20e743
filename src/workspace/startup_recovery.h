// The workspace switch at start-up, before any command is served: applies the switch the
// recovery panel scheduled, or switches a new or still empty workspace to the former
// identifier's workspace on its own. Every database involved is kept: the source is staged,
// the database being replaced is put aside, a ready marker records the commit, and only then
// does one rename put the staged copy in place. An interrupted run is resumed or redone at the
// next start.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace qv::workspace {

// Called after each step of the switch with its name: "scheduled", "staged", "kept", "ready",
// "settled", "renamed". The crash tests' runner ends the process there; the program sets none.
using RecoveryStepHook = void (*)(std::string_view step);
void set_recovery_step_hook(RecoveryStepHook hook);

Status apply_pending_workspace_recovery(const std::filesystem::path& app_data);

// Byte copies of a damaged database and each side file it has, flushed to disk.
Status preserve_damaged_database(const std::filesystem::path& database,
                                 const std::filesystem::path& destination);

}  // namespace qv::workspace
