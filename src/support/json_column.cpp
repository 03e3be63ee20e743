/*
 * Drops the parse error at each step, so callers cannot tell a damaged column from one holding the
 * fallback.
 */
#include "support/json_column.h"

#include "support/json_reader.h"

namespace qv {

JsonValue parse_json_column(std::string_view stored, std::string_view fallback) {
  if (auto value = parse_json_text(stored)) return std::move(*value);
  if (auto value = parse_json_text(fallback)) return std::move(*value);
  return JsonValue::object();
}

}  // namespace qv
