// The JSON writer: compact text (command replies, event payloads, sealed plaintext) and
// two-space indented text (files), written in one forward pass.
//
// Compact: no whitespace outside strings. Indented: every member and element on a line of its
// own, two spaces per open level, ": " after keys, empty containers as {} and [], no line feed
// at the end, no carriage returns. Strings escape only `"`, `\` and U+0000-U+001F (\b \t \n \f
// \r short forms, others \u00xx in lower case); everything else, DEL and `/` included, is copied
// as UTF-8. Floats use the shortest digits that read back exactly: plain notation with a point
// for magnitudes in [1e-5, 1e16) (24.0, 0.00015), otherwise d[.ddd]e±N (1e+16, 1.5e-7, 5e-324);
// zero is 0.0 / -0.0; NaN and infinities are null. Free JsonValues are written with the
// members of every object in ascending byte order of their keys; std::map entries likewise.
//
// Records are written member by member in declared order through JsonObjectWriter:
//
//   void write_json(qv::JsonWriter& out, const PendingRecovery& record) {
//     qv::JsonObjectWriter object(out);
//     object.member("operation", record.operation);
//     object.member("source", record.source);           // any type with a write_json
//     object.member("finishedAtEpochMs", record.finished_at);  // std::optional: null when empty
//   }
//   std::string text = qv::write_indented_json(state);    // or write_compact_json
//
// `write_json(JsonWriter&, const T&)` overloads are found by argument-dependent lookup, so a
// record's writer lives beside the record. A writer has no state beyond one top-level write;
// separate writers may run on any threads at once.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/json_enum.h"
#include "support/json_value.h"

namespace qv {

enum class JsonForm { compact, indented };

class JsonWriter {
 public:
  explicit JsonWriter(JsonForm form);

  JsonForm form() const { return form_; }

  // Containers. Inside an array every value is an element; inside an object `key` comes before
  // each value.
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);

  void write_string(std::string_view text);
  void write_bool(bool value);
  void write_null();
  void write_signed(std::int64_t value);
  void write_unsigned(std::uint64_t value);
  void write_float(double value);
  // Any value; object members sorted by key at every depth.
  void write_value(const JsonValue& value);
  // One value the caller already wrote as compact JSON, copied as it is (compact writers only).
  void write_compact_text(std::string_view json);

  // Room for this many bytes of text, for a long reply whose size is known roughly beforehand.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  // The text written so far; the writer is spent afterwards.
  std::string take() &&;

 private:
  void before_value();

  JsonForm form_;
  std::string out_;
  std::size_t depth_ = 0;
  // One entry per open container: 'a'/'o', upper case once it holds a member or element.
  std::string open_;
  bool after_key_ = false;
};

// Opens an object on construction and closes it on destruction.
class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(JsonWriter& out) : out_(out) { out_.begin_object(); }
  ~JsonObjectWriter() { out_.end_object(); }
  JsonObjectWriter(const JsonObjectWriter&) = delete;
  JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

  template <typename T>
  void member(std::string_view name, const T& value);

  // For members whose value needs more than one call: `write(out)` writes exactly one value.
  template <typename Writer>
  void member_with(std::string_view name, Writer&& write) {
    out_.key(name);
    write(out_);
  }

  JsonWriter& out() { return out_; }

 private:
  JsonWriter& out_;
};

// A value already written as compact JSON (a long reply built straight from its rows).
struct CompactJsonText {
  std::string text;
};

// Writers of the plain kinds; records and enumerations add their own beside their types.
void write_json(JsonWriter& out, std::string_view text);
void write_json(JsonWriter& out, const std::string& text);
void write_json(JsonWriter& out, const char* text);
void write_json(JsonWriter& out, bool value);
void write_json(JsonWriter& out, double value);
void write_json(JsonWriter& out, const JsonValue& value);
void write_json(JsonWriter& out, std::nullopt_t);
void write_json(JsonWriter& out, const CompactJsonText& value);

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) void write_json(JsonWriter& out,
                                                                           T value) {
  if constexpr (std::is_signed_v<T>) {
    out.write_signed(static_cast<std::int64_t>(value));
  } else {
    out.write_unsigned(static_cast<std::uint64_t>(value));
  }
}

template <JsonDescribedEnum E>
void write_json(JsonWriter& out, E value) {
  out.write_string(json_enum_name(value));
}

template <typename T>
void write_json(JsonWriter& out, const std::optional<T>& value) {
  if (value) {
    write_json(out, *value);
  } else {
    out.write_null();
  }
}

template <typename T>
void write_json(JsonWriter& out, const std::vector<T>& values) {
  out.begin_array();
  for (const auto& value : values) write_json(out, value);
  out.end_array();
}

// std::map<std::string, T> orders its keys by byte, which is the order maps are written in.
template <typename T>
void write_json(JsonWriter& out, const std::map<std::string, T>& entries) {
  out.begin_object();
  for (const auto& [name, value] : entries) {
    out.key(name);
    write_json(out, value);
  }
  out.end_object();
}

template <typename T>
void JsonObjectWriter::member(std::string_view name, const T& value) {
  out_.key(name);
  write_json(out_, value);
}

template <typename T>
std::string write_json_text(const T& value, JsonForm form) {
  JsonWriter out(form);
  write_json(out, value);
  return std::move(out).take();
}

template <typename T>
std::string write_compact_json(const T& value) {
  return write_json_text(value, JsonForm::compact);
}

template <typename T>
std::string write_indented_json(const T& value) {
  return write_json_text(value, JsonForm::indented);
}

// A float as the writer writes it ("24.0", "1e+16", "null" for NaN and infinities).
std::string format_json_float(double value);

// A string as the writer writes it: in quotation marks, with the escapes above.
std::string quote_json_string(std::string_view text);

}  // namespace qv
