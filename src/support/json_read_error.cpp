#include "support/json_read_error.h"

#include <fmt/format.h>

#include <cmath>

#include "support/json_writer.h"
#include "support/shortest_float.h"

namespace qv {

std::string JsonReadError::text() const {
  if (!has_position) return message;
  return fmt::format("{} at line {} column {}", message, position.line, position.column);
}

std::string describe_found_unsigned(std::uint64_t value) {
  return fmt::format("integer `{}`", value);
}

std::string describe_found_signed(std::int64_t value) { return fmt::format("integer `{}`", value); }

std::string describe_found_float(double value) {
  if (!std::isfinite(value)) return fmt::format("floating point `{}`", value);
  return fmt::format("floating point `{}`", format_shortest_float(value, false));
}

std::string describe_found_string(std::string_view value) {
  return "string " + quote_json_string(value);
}

std::string describe_found_bool(bool value) { return value ? "boolean `true`" : "boolean `false`"; }

std::string describe_found(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
      return "null";
    case JsonValue::value_t::boolean:
      return describe_found_bool(value.get<bool>());
    case JsonValue::value_t::number_unsigned:
      return describe_found_unsigned(value.get<std::uint64_t>());
    case JsonValue::value_t::number_integer:
      return describe_found_signed(value.get<std::int64_t>());
    case JsonValue::value_t::number_float:
      return describe_found_float(value.get<double>());
    case JsonValue::value_t::string:
      return describe_found_string(value.get_ref<const std::string&>());
    case JsonValue::value_t::array:
    case JsonValue::value_t::binary:
      return "sequence";
    case JsonValue::value_t::object:
      return "map";
  }
  return "null";
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length_message(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field_message(std::string_view name) {
  return fmt::format("missing field `{}`", name);
}

std::string duplicate_field_message(std::string_view name) {
  return fmt::format("duplicate field `{}`", name);
}

std::string unknown_variant_message(std::string_view name,
                                    std::span<const std::string_view> variants) {
  std::string message = fmt::format("unknown variant `{}`, expected ", name);
  if (variants.empty()) return message + "nothing";
  if (variants.size() == 1) return message + fmt::format("`{}`", variants[0]);
  if (variants.size() == 2) return message + fmt::format("`{}` or `{}`", variants[0], variants[1]);
  message += "one of ";
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) message += ", ";
    message += fmt::format("`{}`", variants[i]);
  }
  return message;
}

std::string record_size_text(std::string_view record_name, std::size_t member_count) {
  return fmt::format("struct {} with {} element{}", record_name, member_count,
                     member_count == 1 ? "" : "s");
}

}  // namespace qv
