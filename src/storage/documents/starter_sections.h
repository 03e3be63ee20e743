// The six sections a new document starts with, titled in Chinese for the language "zh"
// (byte for byte) and in English otherwise, each with an empty content of its type.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::documents {

// The empty content of a section type: the five personal fields, the summary text, the skill
// categories, or an empty item list for every other type.
JsonValue starter_content(std::string_view section_type);

// Inserts the six sections on the caller's connection; the first failing insert ends it with
// "failed to create default section: " and SQLite's text.
Status create_default_sections(sqlite3* connection, const std::string& document_id,
                               std::string_view language, std::int64_t created_at_epoch_ms);

}  // namespace qv::documents
