#include "support/json_writer.h"

namespace qv {

JsonWriter::JsonWriter(JsonForm form) : form_(form) { out_.reserve(128); }
void JsonWriter::begin_object() {}
void JsonWriter::end_object() {}
void JsonWriter::begin_array() {}
void JsonWriter::end_array() {}
void JsonWriter::key(std::string_view) {}
void JsonWriter::write_string(std::string_view) {}
void JsonWriter::write_bool(bool) {}
void JsonWriter::write_null() {}
void JsonWriter::write_signed(std::int64_t) {}
void JsonWriter::write_unsigned(std::uint64_t) {}
void JsonWriter::write_float(double) {}
void JsonWriter::write_value(const JsonValue&) {}
void JsonWriter::before_value() {}
std::string JsonWriter::take() && { return "the JSON writer is not built yet"; }

void write_json(JsonWriter& out, std::string_view text) { out.write_string(text); }
void write_json(JsonWriter& out, const std::string& text) { out.write_string(text); }
void write_json(JsonWriter& out, const char* text) { out.write_string(text); }
void write_json(JsonWriter& out, bool value) { out.write_bool(value); }
void write_json(JsonWriter& out, double value) { out.write_float(value); }
void write_json(JsonWriter& out, const JsonValue& value) { out.write_value(value); }
void write_json(JsonWriter& out, std::nullopt_t) { out.write_null(); }

std::string format_json_float(double) { return "the JSON writer is not built yet"; }
std::string quote_json_string(std::string_view) { return "the JSON writer is not built yet"; }

}  // namespace qv
