// The process-wide gate of the workspace database. Every connection to tessmire.db holds it
// shared for its whole life (the opener takes it); whatever replaces the database's files holds
// it exclusive, so the replacement waits until every connection has closed and no connection
// opens until it is done. Code that opens the workspace database without the opener takes the
// share itself and keeps it as long as its connection.
//
// The thread that holds the gate exclusive may still open connections (to check the files it
// put in place): their shares are empty instead of waiting for itself. Thread-safe.
#pragma once

#include <memory>

namespace qv::storage {

// Held shared while it lives; empty (holds nothing) on the thread holding the gate exclusive.
// Blocks while a replacement holds the gate.
using WorkspaceDatabaseShare = std::shared_ptr<void>;
WorkspaceDatabaseShare share_workspace_database();

// Holds the gate exclusive while it lives. Construction blocks until every share is released.
// Not reentrant: one per thread at a time.
class WorkspaceDatabaseExclusive {
 public:
  WorkspaceDatabaseExclusive();
  ~WorkspaceDatabaseExclusive();
  WorkspaceDatabaseExclusive(const WorkspaceDatabaseExclusive&) = delete;
  WorkspaceDatabaseExclusive& operator=(const WorkspaceDatabaseExclusive&) = delete;
};

}  // namespace qv::storage
