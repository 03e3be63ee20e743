/*
 * Finds a command's argument in its payload and reads it as a fixed type. The named decoders only
 * choose that type and whether absence is allowed; decode_required_arg and decode_optional_arg
 * then call find_argument, run the type's JsonTypeReader and wrap its error with
 * invalid_args_message.
 */
#include "support/records/argument_decoding.h"

#include "support/records/path_text.h"

namespace qv {

std::string invalid_args_message(const ArgumentContext& context, std::string_view detail) {
  return fill_message(kInvalidArgs,
                      {{"key", context.key}, {"command", context.command}, {"detail", detail}});
}

Result<const JsonValue*> find_argument(const ArgumentContext& context) {
  const auto* value = std::get_if<JsonValue>(&context.payload);
  if (value == nullptr) {
    // Wrapped here already, because the decode templates pass a find_argument error on unchanged.
    return failure(invalid_args_message(
        context,
        fill_message(kBytesPayloadForKey, {{"command", context.command}, {"key", context.key}})));
  }
  // A null pointer is a success meaning "absent"; the caller decides whether that is a failure.
  if (!value->is_object()) return nullptr;
  auto member = value->find(context.key);
  if (member == value->end()) return nullptr;
  // Points into the payload, so it is valid only while the payload lives unchanged.
  return &*member;
}

Result<std::string> decode_string_arg(const ArgumentContext& context) {
  return decode_required_arg<std::string>(context);
}

Result<std::optional<std::string>> decode_optional_string_arg(const ArgumentContext& context) {
  return decode_optional_arg<std::string>(context);
}

// Reading as PathText brings in its NUL check; only the plain string leaves.
Result<std::string> decode_path_arg(const ArgumentContext& context) {
  return QV_TRY(decode_required_arg<PathText>(context)).text;
}

Result<std::optional<std::string>> decode_optional_path_arg(const ArgumentContext& context) {
  auto path = QV_TRY(decode_optional_arg<PathText>(context));
  // Absent and null both arrive here as an empty optional.
  if (!path) return std::optional<std::string>();
  return std::optional<std::string>(std::move(path->text));
}

Result<std::optional<std::int64_t>> decode_optional_integer_arg(const ArgumentContext& context) {
  return decode_optional_arg<std::int64_t>(context);
}

Result<std::optional<bool>> decode_optional_bool_arg(const ArgumentContext& context) {
  return decode_optional_arg<bool>(context);
}

// Elements are read as u8, so 256 or -1 fails the whole list at that element.
Result<std::vector<std::uint8_t>> decode_byte_list_arg(const ArgumentContext& context) {
  return decode_required_arg<std::vector<std::uint8_t>>(context);
}

}  // namespace qv
