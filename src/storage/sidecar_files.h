// The side files SQLite keeps next to a database: the database's own file name with "-wal",
// "-shm" or "-journal" appended (tessmire.db-wal, never tessmire-wal.db).
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "support/result.h"

namespace qv::storage {

inline constexpr std::string_view kSidecarSuffixes[] = {"-wal", "-shm", "-journal"};

std::filesystem::path sidecar_path(const std::filesystem::path& database, std::string_view suffix);

// True when any of the side files can be looked at; an unreadable one counts as absent.
bool any_sidecar_exists(const std::filesystem::path& database,
                        std::span<const std::string_view> suffixes);

// The database and each of its side files is absent or a regular file. SQLite opens them with
// a blocking open, so a FIFO at any of them would hold the opener for good; the failure names
// the path: "PATH: not a regular file".
Status require_regular_database_files(const std::filesystem::path& database);

}  // namespace qv::storage
