// Column readers for the document tables: the strict nullable ones of storage/sqlite.h, and the
// signed 32-bit section order, which like those refuses a stored value of another storage
// class, so a damaged row fails its read instead of turning into a zero.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "storage/sqlite.h"
#include "support/result.h"

namespace qv::documents {

using storage::column_optional_int64;
using storage::column_optional_text;
// An integer that must fit the signed 32-bit range.
Result<std::int32_t> column_int32(sqlite3_stmt* statement, int column);

}  // namespace qv::documents
