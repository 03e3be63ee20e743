// The named steps of a migration run, reported to a hook that only the crash tests' runner
// sets: it ends the process there, as a power cut would. The program sets none.
#pragma once

#include <string_view>

namespace qv::importer {

// "database-backed-up": the workspace database is copied, nothing imported yet;
// "secret-written": one secret of the predecessor is in the vault; "commit-failed": the
// transaction failed and was rolled back where SQLite could, nothing put back yet;
// "rollback-staged": the backup's copy is flushed beside the database, not yet renamed into
// place.
using MigrationStepHook = void (*)(std::string_view step);
void set_migration_step_hook(MigrationStepHook hook);

void migration_step_done(std::string_view step);

}  // namespace qv::importer
