// Binding a whole parameter list at once: values go to ?1, ?2, … in order, and a statement
// can be run again with new values (the inserts of a section list reuse one statement).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "support/result.h"

namespace qv::documents {

using BoundValue = std::variant<std::nullopt_t, std::string_view, std::int64_t>;

inline BoundValue text_or_null(const std::optional<std::string>& text) {
  if (text) return std::string_view(*text);
  return std::nullopt;
}

// Resets the statement and binds the values; the message is SQLite's text.
Status bind_values(sqlite3_stmt* statement, std::initializer_list<BoundValue> values);

// Binds the values and runs the statement to its end.
Status run_with(sqlite3_stmt* statement, std::initializer_list<BoundValue> values);

}  // namespace qv::documents
