// Taking a command's arguments from its call, one key at a time, with the failure text
// "invalid args `KEY` for command `NAME`: DETAIL".
//
// The payload is the call's JSON value (always an object from the interface) or a raw byte
// body, which no argument accepts. A key matches a member of the object byte for byte; members
// nobody asks for are never looked at. Absent and `null` give nothing for the optional kinds;
// the required kinds fail with "command NAME missing required key KEY" when the key is absent
// and with the reader's invalid-type message on `null`. Nothing is trimmed, coerced or repaired.
//
// Records (the `input`, `profile`, `skill` arguments) are declared once with `describe_record`
// (support/records/record_reader.h) and decoded with `decode_record_arg<Record>`:
//
//   auto input = QV_TRY(decode_record_arg<SaveDocumentInput>({"save_document", "input", payload}));
//
// A parsed payload is read without positions in the messages; objects are visited in
// ascending order of member names, so the first failing member is the one whose name sorts
// first. Decoders never change the payload and keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/json_enum.h"
#include "support/json_value.h"
#include "support/records/argument_messages.h"
#include "support/records/record_reader.h"
#include "support/result.h"

namespace qv {

using RawBytesPayload = std::vector<std::uint8_t>;
using CommandPayload = std::variant<JsonValue, RawBytesPayload>;

struct ArgumentContext {
  std::string_view command;
  std::string_view key;
  const CommandPayload& payload;
};

// "invalid args `KEY` for command `NAME`: DETAIL"
std::string invalid_args_message(const ArgumentContext& context, std::string_view detail);

// The member for the key; nothing when the payload is an object without it (or not an object).
// A raw byte body fails with "command NAME expected a value for key KEY but the IPC call used a
// bytes payload", already wrapped in the invalid-args form.
Result<const JsonValue*> find_argument(const ArgumentContext& context);

Result<std::string> decode_string_arg(const ArgumentContext& context);
Result<std::optional<std::string>> decode_optional_string_arg(const ArgumentContext& context);
// A string that names a path: one holding a NUL fails (support/records/path_text.h).
Result<std::string> decode_path_arg(const ArgumentContext& context);
Result<std::optional<std::string>> decode_optional_path_arg(const ArgumentContext& context);
// A whole number within i64; 2.0 and 1e3 are refused.
Result<std::optional<std::int64_t>> decode_optional_integer_arg(const ArgumentContext& context);
Result<std::optional<bool>> decode_optional_bool_arg(const ArgumentContext& context);
// An array of whole numbers from 0 to 255; required.
Result<std::vector<std::uint8_t>> decode_byte_list_arg(const ArgumentContext& context);

// Any type with a JsonTypeReader (records, enumerations, ...), required: absent fails.
template <typename T>
Result<T> decode_required_arg(const ArgumentContext& context) {
  auto found = find_argument(context);
  if (!found) return failure(std::move(found).error());
  if (*found == nullptr) {
    return failure(invalid_args_message(
        context,
        fill_message(kMissingRequiredKey, {{"command", context.command}, {"key", context.key}})));
  }
  auto value = JsonTypeReader<T>::from_value(**found);
  if (!value) return failure(invalid_args_message(context, value.error().text()));
  return std::move(*value);
}

// Absent or `null` give nothing; anything else is read as T.
template <typename T>
Result<std::optional<T>> decode_optional_arg(const ArgumentContext& context) {
  auto found = find_argument(context);
  if (!found) return failure(std::move(found).error());
  if (*found == nullptr || (*found)->is_null()) return std::optional<T>();
  auto value = JsonTypeReader<T>::from_value(**found);
  if (!value) return failure(invalid_args_message(context, value.error().text()));
  return std::optional<T>(std::move(*value));
}

// An input record in its object or array form; other values fail expecting "struct NAME".
template <JsonDescribedRecord R>
Result<R> decode_record_arg(const ArgumentContext& context) {
  return decode_required_arg<R>(context);
}

// An enumeration given by name (such as the identity source of `platform_register`): a string
// naming a variant, or an object whose one member is named after it and holds null.
template <JsonDescribedEnum E>
Result<std::optional<E>> decode_optional_enum_arg(const ArgumentContext& context) {
  return decode_optional_arg<E>(context);
}

}  // namespace qv
