/*
 * Keeps one process-wide hook in an atomic and calls it with each reported step; with none set,
 * nothing happens.
 */
#include "importer/migration_steps.h"

#include <atomic>

namespace qv::importer {
namespace {

std::atomic<MigrationStepHook> migration_step_hook{nullptr};

}  // namespace

void set_migration_step_hook(MigrationStepHook hook) { migration_step_hook.store(hook); }

void migration_step_done(std::string_view step) {
  if (const MigrationStepHook hook = migration_step_hook.load()) hook(step);
}

}  // namespace qv::importer
