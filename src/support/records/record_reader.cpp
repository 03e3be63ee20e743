/*
 * Supplies the number checks and member ordering that the header's templates rely on, and searches
 * JSON text for repeated names. For a parsed value, number_of extracts the number and a range
 * function then fits it to the target type, while text readers bring their own number to the same
 * range check. The repeat search never builds values: it walks the text with one JsonTextReader,
 * recursing through nested containers.
 */
#include "support/records/record_reader.h"

#include <set>

namespace qv::json_detail {

// Tries the stored forms in turn. A whole number out of range is an invalid value, a floating one
// an invalid type: for u8, 300 fails the first way and 2.0 the second.
JsonReadResult<std::uint64_t> unsigned_in_range(const JsonNumber& number, std::uint64_t max,
                                                std::string_view type_name) {
  if (const auto* value = std::get_if<std::uint64_t>(&number)) {
    if (*value <= max) return *value;
    return json_read_failure(invalid_value_message(describe_found_unsigned(*value), type_name));
  }
  if (const auto* value = std::get_if<std::int64_t>(&number)) {
    // The sign is tested before the cast, since -1 would become 2^64 - 1 and pass the u64 limit.
    if (*value >= 0 && static_cast<std::uint64_t>(*value) <= max) {
      return static_cast<std::uint64_t>(*value);
    }
    return json_read_failure(invalid_value_message(describe_found_signed(*value), type_name));
  }
  return json_read_failure(
      invalid_type_message(describe_found_float(std::get<double>(number)), type_name));
}

JsonReadResult<std::int64_t> signed_in_range(const JsonNumber& number, std::int64_t min,
                                             std::int64_t max, std::string_view type_name) {
  if (const auto* value = std::get_if<std::uint64_t>(&number)) {
    // Compared as unsigned, because a number above the i64 maximum could turn negative if cast
    // first. This needs a max that is not negative; min goes unchecked, as the integer types used
    // here have none above zero.
    if (*value <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(*value);
    return json_read_failure(invalid_value_message(describe_found_unsigned(*value), type_name));
  }
  if (const auto* value = std::get_if<std::int64_t>(&number)) {
    if (*value >= min && *value <= max) return *value;
    return json_read_failure(invalid_value_message(describe_found_signed(*value), type_name));
  }
  return json_read_failure(
      invalid_type_message(describe_found_float(std::get<double>(number)), type_name));
}

JsonReadResult<JsonNumber> number_of(const JsonValue& value, std::string_view expected) {
  switch (value.type()) {
    case JsonValue::value_t::number_unsigned:
      return JsonNumber(value.get<std::uint64_t>());
    case JsonValue::value_t::number_integer: {
      // A non-negative value stored as signed reads as it would from text.
      const auto signed_value = value.get<std::int64_t>();
      if (signed_value >= 0) return JsonNumber(static_cast<std::uint64_t>(signed_value));
      return JsonNumber(signed_value);
    }
    case JsonValue::value_t::number_float:
      return JsonNumber(value.get<double>());
    // A string of digits lands here too and is refused, not converted.
    default:
      return json_read_failure(invalid_type_message(describe_found(value), expected));
  }
}

// The pairs point into the object, so it must outlive them unchanged. The fixed order decides
// which failing member is reported first.
std::vector<std::pair<const std::string*, const JsonValue*>> sorted_members(
    const JsonValue& object) {
  std::vector<std::pair<const std::string*, const JsonValue*>> members;
  members.reserve(object.size());
  for (auto it = object.begin(); it != object.end(); ++it) {
    members.emplace_back(&it.key(), &it.value());
  }
  std::ranges::sort(members, [](const auto& a, const auto& b) { return *a.first < *b.first; });
  return members;
}

}  // namespace qv::json_detail

namespace qv {
namespace {

// The first name repeated within an object of the value the reader stands at, which consumes
// it. The text is known to parse, so a reader failure only ends the search.
std::optional<std::string> repeated_name_in_value(JsonTextReader& in) {
  const auto peek = in.peek_after_whitespace();
  if (!peek) return std::nullopt;
  // Each container has its own flag, so a nested one starts afresh without disturbing its parent.
  bool first = true;
  if (*peek == '{') {
    in.consume();
    // One set per object: {"a":{"a":1}} repeats nothing, as the two names sit in different
    // objects.
    std::set<std::string, std::less<>> names;
    for (;;) {
      auto name = in.next_member_name(first);
      if (!name || !*name) break;
      // insert copied the name, so the original can still be moved out.
      if (!names.insert(**name).second) return std::move(**name);
      if (!in.read_colon()) return std::nullopt;
      // A hit leaves the reader in mid-value, which does no harm because every caller returns at
      // once.
      if (auto inner = repeated_name_in_value(in)) return inner;
    }
    (void)in.close_object();
    return std::nullopt;
  }
  if (*peek == '[') {
    in.consume();
    for (;;) {
      auto more = in.next_element(first);
      if (!more || !*more) break;
      if (auto inner = repeated_name_in_value(in)) return inner;
    }
    (void)in.close_array();
    return std::nullopt;
  }
  (void)in.skip_value();
  return std::nullopt;
}

}  // namespace

// Walks the top-level object itself, so that it knows which argument a nested repeat sits in:
// {"input":{"a":1,"a":2}} gives argument "input" and name "a".
std::optional<RepeatedMember> find_repeated_member(std::string_view json_text) {
  JsonTextReader in(json_text);
  const auto peek = in.peek_after_whitespace();
  // Without a top-level object there is no argument to name, so a repeat inside an array's element
  // is reported with an empty one.
  if (!peek || *peek != '{') {
    auto name = repeated_name_in_value(in);
    if (!name) return std::nullopt;
    return RepeatedMember{"", std::move(*name)};
  }
  in.consume();
  std::set<std::string, std::less<>> arguments;
  bool first = true;
  for (;;) {
    auto name = in.next_member_name(first);
    // The closing brace and a reader failure both end the search with nothing found.
    if (!name || !*name) return std::nullopt;
    if (!arguments.insert(**name).second) return RepeatedMember{"", std::move(**name)};
    if (!in.read_colon()) return std::nullopt;
    // Values are searched as they are passed, so a repeat inside the first argument is reported
    // before a later repeat of that argument's own name.
    if (auto inner = repeated_name_in_value(in)) return RepeatedMember{**name, std::move(*inner)};
  }
}

}  // namespace qv
