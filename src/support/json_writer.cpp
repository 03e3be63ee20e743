/*
 * Builds JSON text by appending to one string, never going back over what is written. Scalars and
 * opening brackets first go through before_value, which adds the comma and line break an array
 * element needs; key does that for object members and sets after_key_ so that the value behind it
 * adds nothing. Both read the top letter of open_ to decide about the comma, and depth_ gives the
 * indentation. write_value walks a whole JsonValue through these same calls, so free values and
 * hand-written records share one layout.
 */
#include "support/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "support/shortest_float.h"

namespace qv {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Bytes that need no escape are copied in runs; `run` marks the first byte not yet copied. For a"b
// the quote at index 1 flushes a, adds the escaped quote and sets `run` to 2, and the append after
// the loop copies b.
void append_escaped(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative, fall below 0x20 and
    // be escaped as control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"", 2);
        break;
      case '\\':
        out.append("\\\\", 2);
        break;
      case '\b':
        out.append("\\b", 2);
        break;
      case '\t':
        out.append("\\t", 2);
        break;
      case '\n':
        out.append("\\n", 2);
        break;
      case '\f':
        out.append("\\f", 2);
        break;
      case '\r':
        out.append("\\r", 2);
        break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
        out.append(escape, 6);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room and its error code is not looked at.
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

bool is_array_frame(char frame) { return frame == 'a' || frame == 'A'; }
bool has_member(char frame) { return frame == 'A' || frame == 'O'; }
char with_member(char frame) { return frame == 'a' ? 'A' : frame == 'o' ? 'O' : frame; }

}  // namespace

JsonWriter::JsonWriter(JsonForm form) : form_(form) { out_.reserve(128); }

void JsonWriter::before_value() {
  // The key has already placed the comma and line break; clearing the flag makes it count for one
  // value only.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (open_.empty() || !is_array_frame(open_.back())) return;
  const bool later = has_member(open_.back());
  if (later) out_.push_back(',');
  if (form_ == JsonForm::indented) {
    out_.push_back('\n');
    out_.append(depth_ * 2, ' ');
  }
  open_.back() = with_member(open_.back());
}

void JsonWriter::key(std::string_view name) {
  if (!open_.empty()) {
    if (has_member(open_.back())) out_.push_back(',');
    if (form_ == JsonForm::indented) {
      out_.push_back('\n');
      out_.append(depth_ * 2, ' ');
    }
    open_.back() = with_member(open_.back());
  }
  append_escaped(out_, name);
  if (form_ == JsonForm::indented) {
    out_.append(": ", 2);
  } else {
    out_.push_back(':');
  }
  after_key_ = true;
}

void JsonWriter::begin_object() {
  before_value();
  out_.push_back('{');
  ++depth_;
  open_.push_back('o');
}

void JsonWriter::begin_array() {
  before_value();
  out_.push_back('[');
  ++depth_;
  open_.push_back('a');
}

void JsonWriter::end_object() {
  // The frame is read before the pop because it decides whether the closing bracket gets a line of
  // its own; a container without members stays {}.
  const char frame = open_.empty() ? 'o' : open_.back();
  if (!open_.empty()) open_.pop_back();
  if (depth_ > 0) --depth_;
  if (form_ == JsonForm::indented && has_member(frame)) {
    out_.push_back('\n');
    out_.append(depth_ * 2, ' ');
  }
  out_.push_back('}');
}

void JsonWriter::end_array() {
  const char frame = open_.empty() ? 'a' : open_.back();
  if (!open_.empty()) open_.pop_back();
  // Depth drops first so that the bracket lines up with the line that opened it: closing from
  // depth 2 indents by two spaces.
  if (depth_ > 0) --depth_;
  if (form_ == JsonForm::indented && has_member(frame)) {
    out_.push_back('\n');
    out_.append(depth_ * 2, ' ');
  }
  out_.push_back(']');
}

void JsonWriter::write_string(std::string_view text) {
  before_value();
  append_escaped(out_, text);
}

void JsonWriter::write_bool(bool value) {
  before_value();
  if (value) {
    out_.append("true", 4);
  } else {
    out_.append("false", 5);
  }
}

void JsonWriter::write_null() {
  before_value();
  out_.append("null", 4);
}

void JsonWriter::write_signed(std::int64_t value) {
  before_value();
  append_integer(out_, value);
}

void JsonWriter::write_unsigned(std::uint64_t value) {
  before_value();
  append_integer(out_, value);
}

void JsonWriter::write_float(double value) {
  before_value();
  out_ += format_json_float(value);
}

void JsonWriter::write_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
      write_null();
      return;
    case JsonValue::value_t::boolean:
      write_bool(value.get<bool>());
      return;
    case JsonValue::value_t::number_integer:
      write_signed(value.get<std::int64_t>());
      return;
    case JsonValue::value_t::number_unsigned:
      write_unsigned(value.get<std::uint64_t>());
      return;
    case JsonValue::value_t::number_float:
      write_float(value.get<double>());
      return;
    case JsonValue::value_t::string:
      write_string(value.get_ref<const std::string&>());
      return;
    case JsonValue::value_t::binary:
      // JSON has no binary type, so the bytes become an array of numbers, and a subtype is not
      // kept.
      begin_array();
      for (auto byte : value.get_binary()) write_unsigned(byte);
      end_array();
      return;
    case JsonValue::value_t::array:
      begin_array();
      for (const auto& element : value) write_value(element);
      end_array();
      return;
    case JsonValue::value_t::object: {
      // JsonValue keeps insertion order, so pointers to the members are sorted instead of copies;
      // they stay valid because `value` is not changed here.
      std::vector<std::pair<const std::string*, const JsonValue*>> members;
      members.reserve(value.size());
      for (auto it = value.begin(); it != value.end(); ++it) {
        members.emplace_back(&it.key(), &it.value());
      }
      std::ranges::sort(members, [](const auto& a, const auto& b) { return *a.first < *b.first; });
      begin_object();
      for (const auto& [name, member] : members) {
        key(*name);
        write_value(*member);
      }
      end_object();
      return;
    }
  }
}

void JsonWriter::write_compact_text(std::string_view json) {
  before_value();
  out_.append(json);
}

std::string JsonWriter::take() && { return std::move(out_); }

void write_json(JsonWriter& out, std::string_view text) { out.write_string(text); }
void write_json(JsonWriter& out, const std::string& text) { out.write_string(text); }
// Without this overload a string literal would go to the bool one, since pointer to bool is a
// standard conversion and beats the one to string_view.
void write_json(JsonWriter& out, const char* text) { out.write_string(text); }
void write_json(JsonWriter& out, bool value) { out.write_bool(value); }
void write_json(JsonWriter& out, const CompactJsonText& value) {
  out.write_compact_text(value.text);
}
void write_json(JsonWriter& out, double value) { out.write_float(value); }
void write_json(JsonWriter& out, const JsonValue& value) { out.write_value(value); }
void write_json(JsonWriter& out, std::nullopt_t) { out.write_null(); }

std::string format_json_float(double value) {
  if (!std::isfinite(value)) return "null";
  return format_shortest_float(value, true);
}

std::string quote_json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_escaped(out, text);
  return out;
}

}  // namespace qv
