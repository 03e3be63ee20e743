// The JSON text reader. `parse_json_text` turns a whole text into a JsonValue; JsonTextReader is
// the pull reader underneath, which the record readers (support/records/record_reader.h) drive directly
// so that a record read from a file reports duplicate members and the exact place where reading
// stopped.
//
// Positions: the line counts from 1; the column counts bytes from the start of the line. An
// error raised at the byte just consumed (`error_here`) points at that byte; one raised on the
// byte about to be read (`error_at_next`) points at that byte, or at the last byte of the text
// when the text has ended. Whitespace is space, tab, line feed and carriage return only (a
// byte-order mark is not whitespace). Arrays and objects nest at most 127 deep.
//
// Not thread-safe; one reader per text, living no longer than the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "support/json_read_error.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv {

// Levels of arrays and objects one value may open: 127 nest, the 128th fails.
inline constexpr int kJsonNestingLimit = 127;

// A JSON number as read: an unsigned integer (no sign, no fraction, no exponent, fits 64 bits),
// a signed integer (negative, fits 64 bits), or a float (everything else that is finite).
using JsonNumber = std::variant<std::uint64_t, std::int64_t, double>;

class JsonTextReader {
 public:
  explicit JsonTextReader(std::string_view text);

  // Skips whitespace and returns the next byte without consuming it; nothing at the end.
  std::optional<unsigned char> peek_after_whitespace();
  // Consumes the byte that the last peek returned.
  void consume();

  JsonReadError error_here(std::string message) const;
  JsonReadError error_at_next(std::string message) const;
  // Gives an error that has no position yet the current one; keeps a known position.
  JsonReadError with_position(JsonReadError error) const;

  // At the start of a value that is not what the caller wanted: reads the scalar that stands
  // there (so that the message can show it) and returns "invalid type: FOUND, expected
  // EXPECTED"; syntax errors in that scalar win. For `[` and `{` nothing is consumed.
  JsonReadError invalid_type_at_next(std::string_view expected);

  // Each of these starts at the value (after whitespace) and consumes it.
  JsonReadResult<std::string> read_string(std::string_view expected);
  JsonReadResult<bool> read_bool(std::string_view expected);
  JsonReadResult<JsonNumber> read_number(std::string_view expected);
  // `null` is consumed and gives true; anything else is left in place and gives false.
  JsonReadResult<bool> read_null_if_present();
  // Any value, kept whole; nesting counts towards the limit; a repeated member name keeps the
  // later value.
  JsonReadResult<JsonValue> read_any_value();
  // Consumes one well-formed value without keeping it; its nesting is not limited.
  JsonReadStatus skip_value();

  // Containers. `enter_container` counts one level (failing past the limit) and consumes the
  // opening bracket the caller peeked; `leave_container` gives the level back.
  JsonReadStatus enter_container();
  void leave_container();
  // Inside an object: the next member's name, or nothing at the closing brace, which is left
  // for `close_object`. `first` tracks the comma rule. `read_colon` then consumes the colon.
  JsonReadResult<std::optional<std::string>> next_member_name(bool& first);
  JsonReadStatus read_colon();
  JsonReadStatus close_object();
  // Inside an array: true when another element follows (the reader then stands at it), false
  // at the closing bracket, which is left for `close_array`.
  JsonReadResult<bool> next_element(bool& first);
  JsonReadStatus close_array();

  // After the top-level value: only whitespace may follow, else "trailing characters".
  JsonReadStatus finish();

  // The position of the byte at index `offset` as the column rules above count it.
  JsonPosition position_of(std::size_t offset) const;

 private:
  friend class JsonTextScanner;

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = kJsonNestingLimit + 1;
};

// The whole text as one value. Fails with the reader's message and " at line L column C".
Result<JsonValue> parse_json_text(std::string_view text);

}  // namespace qv
