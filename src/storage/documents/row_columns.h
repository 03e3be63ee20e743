// Column readers for the document tables beyond the strict ones of storage/sqlite.h: nullable
// text and integers, and the signed 32-bit section order. Like those, they refuse a stored
// value of another storage class, so a damaged row fails its read instead of turning into an
// empty text or a zero.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/result.h"

namespace qv::documents {

Result<std::optional<std::string>> column_optional_text(sqlite3_stmt* statement, int column);
Result<std::optional<std::int64_t>> column_optional_int64(sqlite3_stmt* statement, int column);
// An integer that must fit the signed 32-bit range.
Result<std::int32_t> column_int32(sqlite3_stmt* statement, int column);

}  // namespace qv::documents
