/*
 * One process-wide shared mutex is taken shared or exclusive here, while a per-thread flag
 * remembers which thread has the exclusive side.
 */
#include "storage/workspace_database_gate.h"

#include <shared_mutex>

namespace qv::storage {
namespace {

std::shared_mutex& gate() {
  static std::shared_mutex mutex;
  return mutex;
}

thread_local bool holds_exclusive = false;

}  // namespace

WorkspaceDatabaseShare share_workspace_database() {
  // Taking the shared lock here would deadlock on the thread's own exclusive one.
  if (holds_exclusive) return nullptr;
  return std::make_shared<std::shared_lock<std::shared_mutex>>(gate());
}

WorkspaceDatabaseExclusive::WorkspaceDatabaseExclusive() {
  gate().lock();
  holds_exclusive = true;
}

WorkspaceDatabaseExclusive::~WorkspaceDatabaseExclusive() {
  holds_exclusive = false;
  gate().unlock();
}

}  // namespace qv::storage
