// What kind of workspace database a file is, found by one read-only inspection that never
// writes the file: absent, only what a new workspace seeds, the user's data, a shape this
// version does not know, damaged, or unreadable for now. Recovery offers and switches only to
// the first two data kinds.
#pragma once

#include <filesystem>
#include <string_view>


namespace qv::workspace {

enum class WorkspaceDatabaseKind { kMissing, kSeedOnly, kUserData, kUnknown, kDamaged, kUnavailable };

std::string_view workspace_database_kind_wire(WorkspaceDatabaseKind kind);

// Seed-only and user-data databases are the only ones a workspace may be switched to.
bool is_openable_kind(WorkspaceDatabaseKind kind);

// Never fails: every failure is folded into a kind.
WorkspaceDatabaseKind classify_workspace_database(const std::filesystem::path& database);

}  // namespace qv::workspace
