// Reading records from JSON: one declaration per record gives both readers the rules need, the
// object form (members by name, unknown members skipped) and the array form (members in
// declared order), from a parsed JsonValue (command arguments, whose text was searched for
// repeated members first) and from JSON text (files, with duplicate members refused and " at
// line L column C" on every message).
//
// Declaring a record. Beside the struct, in its namespace, a `describe_record` function lists
// the members in declared order:
//
//   struct WorkspaceWebdavSettings {
//     std::string server_url;
//     std::string remote_path;
//     std::uint32_t auto_sync_interval_minutes = 0;
//     std::optional<std::uint64_t> last_backup_at_epoch_ms;
//   };
//
//   constexpr auto describe_record(std::type_identity<WorkspaceWebdavSettings>) {
//     using R = WorkspaceWebdavSettings;
//     return qv::record_description<R>(
//         "WorkspaceWebdavSettings",  // messages say "struct WorkspaceWebdavSettings"
//         qv::defaulted_member("serverUrl", &R::server_url),  // absent: std::string{}
//         qv::defaulted_member("remotePath", &R::remote_path,
//                              [] { return std::string("Quorvane"); }),
//         qv::defaulted_member("autoSyncIntervalMinutes", &R::auto_sync_interval_minutes,
//                              [] { return std::uint32_t{60}; }),
//         qv::defaulted_member("lastBackupAtEpochMs", &R::last_backup_at_epoch_ms));
//   }
//
// The function must be constexpr and live in the record's namespace (it is found through the
// std::type_identity argument). The record must be default-constructible.
//
//   auto from_file = qv::read_json_text_as<WorkspaceWebdavSettings>(text);
//   auto from_args = qv::read_json_value_as<WorkspaceWebdavSettings>(value);
//   std::string file = qv::write_indented_json(settings);  // with support/records/record_writer.h
//
// Absence rules: `member` has no default: absent from an object it is "missing field `name`",
// except that a std::optional member then holds nothing; an array that ends before it is the
// invalid-length error (an optional member still takes its place, `null` for nothing).
// `defaulted_member` takes its default (value-initialized, or what the callable returns) when
// absent from either form; a `null` is still read by the member's type.
//
// Member types: std::string, bool, std::uint8_t/16/32/64, std::int32_t/64, double, JsonValue
// (kept whole), std::optional<T>, std::vector<T>, std::map<std::string, T> (a repeated name
// keeps the later value), described enumerations (support/json_enum.h), nested described
// records, and any type with a JsonTypeReader specialization of its own.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/json_enum.h"
#include "support/json_read_error.h"
#include "support/json_reader.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv {

// ---- Declaring records ------------------------------------------------------------------

struct NoMemberDefault {};

template <typename Field>
struct ValueInitializedDefault {
  Field operator()() const { return Field{}; }
};

template <typename Record, typename Field, typename MakeDefault>
struct RecordMember {
  using record_type = Record;
  using field_type = Field;
  static constexpr bool has_default = !std::is_same_v<MakeDefault, NoMemberDefault>;

  std::string_view name;
  Field Record::*field;
  MakeDefault make_default;
};

template <typename Record, typename Field>
constexpr RecordMember<Record, Field, NoMemberDefault> member(std::string_view name,
                                                              Field Record::*field) {
  return {name, field, {}};
}

template <typename Record, typename Field>
constexpr RecordMember<Record, Field, ValueInitializedDefault<Field>> defaulted_member(
    std::string_view name, Field Record::*field) {
  return {name, field, {}};
}

template <typename Record, typename Field, typename MakeDefault>
requires std::convertible_to<std::invoke_result_t<MakeDefault>, Field>
constexpr RecordMember<Record, Field, MakeDefault> defaulted_member(std::string_view name,
                                                                    Field Record::*field,
                                                                    MakeDefault make_default) {
  return {name, field, make_default};
}

template <typename Record, typename... Members>
struct RecordDescription {
  std::string_view name;
  std::tuple<Members...> members;
  static constexpr std::size_t member_count = sizeof...(Members);
};

template <typename Record, typename... Members>
requires(
    sizeof...(Members) > 0 &&
    (std::is_same_v<typename Members::record_type, Record> &&
     ...)) constexpr RecordDescription<Record, Members...> record_description(std::string_view name,
                                                                              Members... members) {
  return {name, std::tuple<Members...>(members...)};
}

template <typename T>
concept JsonDescribedRecord = std::is_class_v<T> && requires {
  {describe_record(std::type_identity<T>{})};
};

// ---- Type readers -----------------------------------------------------------------------

// One specialization per member type: `from_value` reads a parsed value (messages without a
// position), `from_text` reads the value the text reader stands at (messages positioned).
template <typename T>
struct JsonTypeReader;

namespace json_detail {

template <typename T>
inline constexpr bool is_optional = false;
template <typename T>
inline constexpr bool is_optional<std::optional<T>> = true;

JsonReadResult<std::uint64_t> unsigned_in_range(const JsonNumber& number, std::uint64_t max,
                                                std::string_view type_name);
JsonReadResult<std::int64_t> signed_in_range(const JsonNumber& number, std::int64_t min,
                                             std::int64_t max, std::string_view type_name);
// The number a parsed value holds, or the invalid-type error naming `expected`.
JsonReadResult<JsonNumber> number_of(const JsonValue& value, std::string_view expected);
// A parsed object's members in ascending byte order of their names.
std::vector<std::pair<const std::string*, const JsonValue*>> sorted_members(
    const JsonValue& object);

template <typename T>
constexpr std::string_view integer_type_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>)
    return "u8";
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return "u16";
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    return "u32";
  else if constexpr (std::is_same_v<T, std::uint64_t>)
    return "u64";
  else if constexpr (std::is_same_v<T, std::int8_t>)
    return "i8";
  else if constexpr (std::is_same_v<T, std::int16_t>)
    return "i16";
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return "i32";
  else
    return "i64";
}

template <typename T>
JsonReadResult<T> integer_from_number(const JsonNumber& number) {
  constexpr auto name = integer_type_name<T>();
  if constexpr (std::is_unsigned_v<T>) {
    auto value = unsigned_in_range(number, std::numeric_limits<T>::max(), name);
    if (!value) return std::unexpected(std::move(value).error());
    return static_cast<T>(*value);
  } else {
    auto value =
        signed_in_range(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), name);
    if (!value) return std::unexpected(std::move(value).error());
    return static_cast<T>(*value);
  }
}

// Runs a container body between enter/leave and the closing bracket, combining the errors the
// way the reader reports them: the body's error wins, positioned after the close.
template <typename Body>
auto read_container_text(JsonTextReader& in, bool is_array, Body&& body) -> decltype(body()) {
  if (auto entered = in.enter_container(); !entered) return std::unexpected(entered.error());
  auto result = body();
  in.leave_container();
  auto closed = is_array ? in.close_array() : in.close_object();
  if (!result) return std::unexpected(in.with_position(std::move(result).error()));
  if (!closed) return std::unexpected(std::move(closed).error());
  return result;
}

inline JsonReadError eof_value_error(const JsonTextReader& in) {
  return in.error_at_next("EOF while parsing a value");
}

}  // namespace json_detail

template <>
struct JsonTypeReader<std::string> {
  static JsonReadResult<std::string> from_value(const JsonValue& value) {
    if (value.is_string()) return value.get<std::string>();
    return json_read_failure(invalid_type_message(describe_found(value), "a string"));
  }
  static JsonReadResult<std::string> from_text(JsonTextReader& in) {
    return in.read_string("a string");
  }
};

template <>
struct JsonTypeReader<bool> {
  static JsonReadResult<bool> from_value(const JsonValue& value) {
    if (value.is_boolean()) return value.get<bool>();
    return json_read_failure(invalid_type_message(describe_found(value), "a boolean"));
  }
  static JsonReadResult<bool> from_text(JsonTextReader& in) { return in.read_bool("a boolean"); }
};

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) struct JsonTypeReader<T> {
  static JsonReadResult<T> from_value(const JsonValue& value) {
    auto number = json_detail::number_of(value, json_detail::integer_type_name<T>());
    if (!number) return std::unexpected(std::move(number).error());
    return json_detail::integer_from_number<T>(*number);
  }
  static JsonReadResult<T> from_text(JsonTextReader& in) {
    auto number = in.read_number(json_detail::integer_type_name<T>());
    if (!number) return std::unexpected(std::move(number).error());
    auto value = json_detail::integer_from_number<T>(*number);
    if (!value) return std::unexpected(in.with_position(std::move(value).error()));
    return value;
  }
};

template <>
struct JsonTypeReader<double> {
  static double to_double(const JsonNumber& number) {
    return std::visit([](auto n) { return static_cast<double>(n); }, number);
  }
  static JsonReadResult<double> from_value(const JsonValue& value) {
    auto number = json_detail::number_of(value, "f64");
    if (!number) return std::unexpected(std::move(number).error());
    return to_double(*number);
  }
  static JsonReadResult<double> from_text(JsonTextReader& in) {
    auto number = in.read_number("f64");
    if (!number) return std::unexpected(std::move(number).error());
    return to_double(*number);
  }
};

template <>
struct JsonTypeReader<JsonValue> {
  static JsonReadResult<JsonValue> from_value(const JsonValue& value) { return value; }
  static JsonReadResult<JsonValue> from_text(JsonTextReader& in) { return in.read_any_value(); }
};

template <typename T>
struct JsonTypeReader<std::optional<T>> {
  static JsonReadResult<std::optional<T>> from_value(const JsonValue& value) {
    if (value.is_null()) return std::optional<T>();
    auto inner = JsonTypeReader<T>::from_value(value);
    if (!inner) return std::unexpected(std::move(inner).error());
    return std::optional<T>(std::move(*inner));
  }
  static JsonReadResult<std::optional<T>> from_text(JsonTextReader& in) {
    auto is_null = in.read_null_if_present();
    if (!is_null) return std::unexpected(std::move(is_null).error());
    if (*is_null) return std::optional<T>();
    auto inner = JsonTypeReader<T>::from_text(in);
    if (!inner) return std::unexpected(std::move(inner).error());
    return std::optional<T>(std::move(*inner));
  }
};

template <typename T>
struct JsonTypeReader<std::vector<T>> {
  static JsonReadResult<std::vector<T>> from_value(const JsonValue& value) {
    if (!value.is_array()) {
      return json_read_failure(invalid_type_message(describe_found(value), "a sequence"));
    }
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value) {
      auto item = JsonTypeReader<T>::from_value(element);
      if (!item) return std::unexpected(std::move(item).error());
      items.push_back(std::move(*item));
    }
    return items;
  }
  static JsonReadResult<std::vector<T>> from_text(JsonTextReader& in) {
    auto peek = in.peek_after_whitespace();
    if (!peek) return std::unexpected(json_detail::eof_value_error(in));
    if (*peek != '[') return std::unexpected(in.invalid_type_at_next("a sequence"));
    return json_detail::read_container_text(in, true, [&]() -> JsonReadResult<std::vector<T>> {
      std::vector<T> items;
      bool first = true;
      while (true) {
        auto more = in.next_element(first);
        if (!more) return std::unexpected(std::move(more).error());
        if (!*more) return items;
        auto item = JsonTypeReader<T>::from_text(in);
        if (!item) return std::unexpected(std::move(item).error());
        items.push_back(std::move(*item));
      }
    });
  }
};

template <typename T>
struct JsonTypeReader<std::map<std::string, T>> {
  using Map = std::map<std::string, T>;
  static JsonReadResult<Map> from_value(const JsonValue& value) {
    if (!value.is_object()) {
      return json_read_failure(invalid_type_message(describe_found(value), "a map"));
    }
    Map entries;
    for (const auto& [name, member_value] : json_detail::sorted_members(value)) {
      auto entry = JsonTypeReader<T>::from_value(*member_value);
      if (!entry) return std::unexpected(std::move(entry).error());
      entries.insert_or_assign(*name, std::move(*entry));
    }
    return entries;
  }
  static JsonReadResult<Map> from_text(JsonTextReader& in) {
    auto peek = in.peek_after_whitespace();
    if (!peek) return std::unexpected(json_detail::eof_value_error(in));
    if (*peek != '{') return std::unexpected(in.invalid_type_at_next("a map"));
    return json_detail::read_container_text(in, false, [&]() -> JsonReadResult<Map> {
      Map entries;
      bool first = true;
      while (true) {
        auto name = in.next_member_name(first);
        if (!name) return std::unexpected(std::move(name).error());
        if (!*name) return entries;
        if (auto colon = in.read_colon(); !colon) return std::unexpected(colon.error());
        auto entry = JsonTypeReader<T>::from_text(in);
        if (!entry) return std::unexpected(std::move(entry).error());
        entries.insert_or_assign(std::move(**name), std::move(*entry));
      }
    });
  }
};

template <JsonDescribedEnum E>
struct JsonTypeReader<E> {
  static JsonReadResult<E> by_name(std::string_view name) {
    for (const auto& variant : json_enum_variants<E>()) {
      if (variant.name == name) return variant.value;
    }
    static constexpr auto names = json_enum_names<E>();
    return json_read_failure(unknown_variant_message(name, names));
  }

  static JsonReadResult<E> from_value(const JsonValue& value) {
    if (value.is_string()) return by_name(value.get_ref<const std::string&>());
    if (!value.is_object()) {
      return json_read_failure(invalid_type_message(describe_found(value), "string or map"));
    }
    if (value.size() != 1) {
      return json_read_failure(invalid_value_message("map", "map with a single key"));
    }
    auto variant = by_name(value.begin().key());
    if (!variant) return variant;
    if (!value.begin().value().is_null()) {
      return json_read_failure(invalid_type_message(describe_found(value.begin().value()), "unit"));
    }
    return variant;
  }

  static JsonReadResult<E> from_text(JsonTextReader& in) {
    auto peek = in.peek_after_whitespace();
    if (!peek) return std::unexpected(json_detail::eof_value_error(in));
    if (*peek == '"') {
      auto name = in.read_string("variant identifier");
      if (!name) return std::unexpected(std::move(name).error());
      auto variant = by_name(*name);
      if (!variant) return std::unexpected(in.with_position(std::move(variant).error()));
      return variant;
    }
    if (*peek != '{') return std::unexpected(in.error_at_next("expected value"));
    if (auto entered = in.enter_container(); !entered) return std::unexpected(entered.error());
    auto variant = variant_member(in);
    in.leave_container();
    if (!variant) return variant;
    auto close = in.peek_after_whitespace();
    if (!close) return std::unexpected(in.error_here("EOF while parsing an object"));
    if (*close != '}') return std::unexpected(in.error_here("expected value"));
    in.consume();
    return variant;
  }

 private:
  // `{"name": null}` after its opening brace.
  static JsonReadResult<E> variant_member(JsonTextReader& in) {
    auto name = in.read_string("variant identifier");
    if (!name) return std::unexpected(std::move(name).error());
    auto variant = by_name(*name);
    if (!variant) return std::unexpected(in.with_position(std::move(variant).error()));
    if (auto colon = in.read_colon(); !colon) return std::unexpected(colon.error());
    auto peek = in.peek_after_whitespace();
    if (!peek) return std::unexpected(json_detail::eof_value_error(in));
    if (*peek != 'n') return std::unexpected(in.invalid_type_at_next("unit"));
    auto is_null = in.read_null_if_present();
    if (!is_null) return std::unexpected(std::move(is_null).error());
    return variant;
  }
};

template <JsonDescribedRecord R>
struct JsonTypeReader<R> {
  static constexpr auto description = describe_record(std::type_identity<R>{});
  static constexpr std::size_t count = decltype(description)::member_count;

  static std::string expected_text() { return "struct " + std::string(description.name); }

  template <typename Member>
  static void apply_default(R& record, const Member& member) {
    if constexpr (Member::has_default) {
      record.*(member.field) = member.make_default();
    } else {
      record.*(member.field) = typename Member::field_type{};
    }
  }

  // Absent from the object form: the default, nothing for an optional, else missing field.
  template <typename Member>
  static JsonReadStatus fill_absent(R& record, const Member& member) {
    if constexpr (Member::has_default || json_detail::is_optional<typename Member::field_type>) {
      apply_default(record, member);
      return {};
    } else {
      return json_read_failure(missing_field_message(member.name));
    }
  }

  static JsonReadStatus fill_all_absent(R& record, const std::array<bool, count>& seen) {
    JsonReadStatus status;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... members) {
          ((status && !seen[index] ? (void)(status = fill_absent(record, members)) : (void)0,
            ++index),
           ...);
        },
        description.members);
    return status;
  }

  // Calls `visit(member, index)` on the declared member named `name`; false when none is.
  template <typename Visit>
  static bool with_member_named(std::string_view name, Visit&& visit) {
    bool found = false;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... members) {
          ((!found && members.name == name ? (void)(found = true, visit(members, index)) : (void)0,
            ++index),
           ...);
        },
        description.members);
    return found;
  }

  static JsonReadResult<R> from_value(const JsonValue& value) {
    if (value.is_object()) return object_from_value(value);
    if (value.is_array()) return array_from_value(value);
    return json_read_failure(invalid_type_message(describe_found(value), expected_text()));
  }

  static JsonReadResult<R> from_text(JsonTextReader& in) {
    auto peek = in.peek_after_whitespace();
    if (!peek) return std::unexpected(json_detail::eof_value_error(in));
    if (*peek == '{') {
      return json_detail::read_container_text(in, false, [&] { return object_from_text(in); });
    }
    if (*peek == '[') {
      return json_detail::read_container_text(in, true, [&] { return array_from_text(in); });
    }
    return std::unexpected(in.invalid_type_at_next(expected_text()));
  }

 private:
  static JsonReadResult<R> object_from_value(const JsonValue& value) {
    R record{};
    std::array<bool, count> seen{};
    for (const auto& [name, member_value] : json_detail::sorted_members(value)) {
      JsonReadStatus status;
      with_member_named(*name, [&](const auto& member, std::size_t index) {
        using Field = typename std::decay_t<decltype(member)>::field_type;
        auto field = JsonTypeReader<Field>::from_value(*member_value);
        if (!field) {
          status = std::unexpected(std::move(field).error());
          return;
        }
        record.*(member.field) = std::move(*field);
        seen[index] = true;
      });
      if (!status) return std::unexpected(std::move(status).error());
    }
    if (auto filled = fill_all_absent(record, seen); !filled) {
      return std::unexpected(std::move(filled).error());
    }
    return record;
  }

  static JsonReadResult<R> array_from_value(const JsonValue& value) {
    R record{};
    JsonReadStatus status;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... members) {
          ((status ? (void)(status = element_from_value(record, members, value, index)) : (void)0,
            ++index),
           ...);
        },
        description.members);
    if (!status) return std::unexpected(std::move(status).error());
    if (value.size() > count) {
      return json_read_failure(invalid_length_message(value.size(), "fewer elements in array"));
    }
    return record;
  }

  template <typename Member>
  static JsonReadStatus element_from_value(R& record, const Member& member, const JsonValue& array,
                                           std::size_t index) {
    if (index >= array.size()) {
      if constexpr (Member::has_default) {
        apply_default(record, member);
        return {};
      } else {
        return json_read_failure(
            invalid_length_message(index, record_size_text(description.name, count)));
      }
    }
    auto field = JsonTypeReader<typename Member::field_type>::from_value(array[index]);
    if (!field) return std::unexpected(std::move(field).error());
    record.*(member.field) = std::move(*field);
    return {};
  }

  static JsonReadResult<R> object_from_text(JsonTextReader& in) {
    R record{};
    std::array<bool, count> seen{};
    bool first = true;
    while (true) {
      auto name = in.next_member_name(first);
      if (!name) return std::unexpected(std::move(name).error());
      if (!*name) break;
      JsonReadStatus status;
      bool declared = with_member_named(**name, [&](const auto& member, std::size_t index) {
        if (seen[index]) {
          status = json_read_failure(duplicate_field_message(member.name));
          return;
        }
        if (status = in.read_colon(); !status) return;
        using Field = typename std::decay_t<decltype(member)>::field_type;
        auto field = JsonTypeReader<Field>::from_text(in);
        if (!field) {
          status = std::unexpected(std::move(field).error());
          return;
        }
        record.*(member.field) = std::move(*field);
        seen[index] = true;
      });
      if (!declared) {
        status = in.read_colon();
        if (status) status = in.skip_value();
      }
      if (!status) return std::unexpected(std::move(status).error());
    }
    if (auto filled = fill_all_absent(record, seen); !filled) {
      return std::unexpected(std::move(filled).error());
    }
    return record;
  }

  static JsonReadResult<R> array_from_text(JsonTextReader& in) {
    R record{};
    JsonReadStatus status;
    bool first = true;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... members) {
          ((status ? (void)(status = element_from_text(record, members, in, first, index))
                   : (void)0,
            ++index),
           ...);
        },
        description.members);
    if (!status) return std::unexpected(std::move(status).error());
    return record;
  }

  template <typename Member>
  static JsonReadStatus element_from_text(R& record, const Member& member, JsonTextReader& in,
                                          bool& first, std::size_t index) {
    auto more = in.next_element(first);
    if (!more) return std::unexpected(std::move(more).error());
    if (!*more) {
      if constexpr (Member::has_default) {
        apply_default(record, member);
        return {};
      } else {
        return json_read_failure(
            invalid_length_message(index, record_size_text(description.name, count)));
      }
    }
    auto field = JsonTypeReader<typename Member::field_type>::from_text(in);
    if (!field) return std::unexpected(std::move(field).error());
    record.*(member.field) = std::move(*field);
    return {};
  }
};

// ---- Entry points -----------------------------------------------------------------------

// A member name given twice within one object of a command's argument text. `argument` is the
// top-level member it sits in, empty when the top-level object itself repeats a name.
struct RepeatedMember {
  std::string argument;
  std::string name;
};

// The first repeated member of a text that parses as JSON; nothing when every object's names
// are distinct. A parsed value keeps only the later of two equal names, so a record read from
// it could never tell; the dispatcher refuses such arguments with this before any command runs.
std::optional<RepeatedMember> find_repeated_member(std::string_view json_text);

// A parsed value as T; the message carries no position.
template <typename T>
Result<T> read_json_value_as(const JsonValue& value) {
  auto result = JsonTypeReader<T>::from_value(value);
  if (!result) return failure(result.error().text());
  return std::move(*result);
}

// A whole text as T: one value, then only whitespace. The message ends in " at line L column C".
template <typename T>
Result<T> read_json_text_as(std::string_view text) {
  JsonTextReader in(text);
  auto result = JsonTypeReader<T>::from_text(in);
  if (!result) return failure(in.with_position(std::move(result).error()).text());
  if (auto finished = in.finish(); !finished) return failure(finished.error().text());
  return std::move(*result);
}

}  // namespace qv
