// The JSON reader's failure: one message, and for text the line and column where reading
// stopped. Also the builders of the reader's standard messages ("invalid type: ...",
// "missing field `...`"), shared by the text reader and the readers of parsed values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "support/json_value.h"

namespace qv {

// Line from 1; column in bytes, counted like the reader counts them (see JsonTextReader).
struct JsonPosition {
  std::size_t line = 0;
  std::size_t column = 0;
};

struct JsonReadError {
  std::string message;
  bool has_position = false;
  JsonPosition position;

  // The message, followed by " at line L column C" when a position is known.
  std::string text() const;
};

template <typename T>
using JsonReadResult = std::expected<T, JsonReadError>;
using JsonReadStatus = JsonReadResult<void>;

inline std::unexpected<JsonReadError> json_read_failure(std::string message) {
  return std::unexpected<JsonReadError>(JsonReadError{std::move(message)});
}

// What a reader found where it wanted something else, as the messages write it:
// "null", "boolean `true`", "integer `5`", "floating point `2.5`", "string \"x\"",
// "sequence", "map".
std::string describe_found(const JsonValue& value);
std::string describe_found_unsigned(std::uint64_t value);
std::string describe_found_signed(std::int64_t value);
std::string describe_found_float(double value);
std::string describe_found_string(std::string_view value);
std::string describe_found_bool(bool value);

// "invalid type: FOUND, expected EXPECTED"
std::string invalid_type_message(std::string_view found, std::string_view expected);
// "invalid value: FOUND, expected EXPECTED"
std::string invalid_value_message(std::string_view found, std::string_view expected);
// "invalid length N, expected EXPECTED"
std::string invalid_length_message(std::size_t length, std::string_view expected);
// "missing field `NAME`"
std::string missing_field_message(std::string_view name);
// "duplicate field `NAME`"
std::string duplicate_field_message(std::string_view name);
// "unknown variant `NAME`, expected `a` or `b`" / "..., expected one of `a`, `b`, `c`"
std::string unknown_variant_message(std::string_view name,
                                    std::span<const std::string_view> variants);

// The size text of a record's array form: "struct NAME with N elements" (" element" for one).
std::string record_size_text(std::string_view record_name, std::size_t member_count);

}  // namespace qv
