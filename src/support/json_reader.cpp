#include "support/json_reader.h"

namespace qv {
namespace {
JsonReadError not_built() { return JsonReadError{"the JSON text reader is not built yet"}; }
}  // namespace

JsonTextReader::JsonTextReader(std::string_view text) : text_(text) {}
std::optional<unsigned char> JsonTextReader::peek_after_whitespace() { return std::nullopt; }
void JsonTextReader::consume() { ++index_; }
JsonReadError JsonTextReader::error_here(std::string message) const { return {std::move(message)}; }
JsonReadError JsonTextReader::error_at_next(std::string message) const { return {std::move(message)}; }
JsonReadError JsonTextReader::with_position(JsonReadError error) const { return error; }
JsonReadError JsonTextReader::invalid_type_at_next(std::string_view) { return not_built(); }
JsonReadResult<std::string> JsonTextReader::read_string(std::string_view) { return std::unexpected(not_built()); }
JsonReadResult<bool> JsonTextReader::read_bool(std::string_view) { return std::unexpected(not_built()); }
JsonReadResult<JsonNumber> JsonTextReader::read_number(std::string_view) { return std::unexpected(not_built()); }
JsonReadResult<bool> JsonTextReader::read_null_if_present() { return std::unexpected(not_built()); }
JsonReadResult<JsonValue> JsonTextReader::read_any_value() { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::skip_value() { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::enter_container() { return std::unexpected(not_built()); }
void JsonTextReader::leave_container() {}
JsonReadResult<std::optional<std::string>> JsonTextReader::next_member_name(bool&) { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::read_colon() { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::close_object() { return std::unexpected(not_built()); }
JsonReadResult<bool> JsonTextReader::next_element(bool&) { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::close_array() { return std::unexpected(not_built()); }
JsonReadStatus JsonTextReader::finish() { return std::unexpected(not_built()); }
JsonPosition JsonTextReader::position_of(std::size_t) const { return {}; }

Result<JsonValue> parse_json_text(std::string_view) { return failure(not_built().message); }

}  // namespace qv
