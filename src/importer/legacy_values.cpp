/*
 * Repairs loosely kept old values so that the workspace can store them. Text helpers trim and drop
 * blanks, JSON helpers parse and write back compact text, and window sizes and positions are
 * forced into range. Repairs that lose or replace something add a line to the caller's warnings,
 * while absent or blank text passes quietly. The window-state function joins the pieces: it reads
 * a file, takes its integers, clamps them and writes a new object.
 */
#include "importer/legacy_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "importer/import_messages.h"
#include "support/file_text.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::importer {
namespace {

constexpr std::int64_t kSecondsBound = 100'000'000'000;
constexpr std::int64_t kPositionBound = 16384;

// Present only as an integral JSON number within the signed 64-bit range.
std::optional<std::int64_t> integer_member(const JsonValue& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(value);
    }
  }
  return std::nullopt;
}

void warn_if_clamped(std::int64_t value, std::int64_t clamped, std::string_view name,
                     ImportWarnings& warnings) {
  if (clamped == value) return;
  warnings.push_back(fmt::format(
      "legacy window-state {}={} was outside the supported range and was clamped to {}.", name,
      value, clamped));
}

}  // namespace

std::optional<std::string> normalize_optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = support::trim_unicode_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Blank text counts as missing. The fallback is returned as given, without trimming.
std::string text_or_default(const std::optional<std::string>& text, std::string_view fallback) {
  return normalize_optional_text(text).value_or(std::string(fallback));
}

JsonValue parse_legacy_json(const std::optional<std::string>& text, std::string_view label,
                            ImportWarnings& warnings, const JsonValue& fallback) {
  // Absent text and the JSON text "null" differ: the first gives the fallback, the second parses
  // and gives a null value.
  if (!text) return fallback;
  auto parsed = parse_json_text(*text);
  if (parsed) return std::move(*parsed);
  warnings.push_back(fmt::format(
      "{} could not be parsed as JSON and was replaced with a safe fallback: {}", label,
      parsed.error()));
  return fallback;
}

std::string legacy_json_object_text(const std::optional<std::string>& text, std::string_view label,
                                    ImportWarnings& warnings) {
  const JsonValue value = parse_legacy_json(text, label, warnings, JsonValue::object());
  // Text that does not parse has already become an empty object with its own warning, so it passes
  // this test and is not warned about twice. "[1]" parses but is caught here.
  if (!value.is_object()) {
    warnings.push_back(fmt::format("{} was not a JSON object and was replaced with an empty object.",
                                   label));
    return "{}";
  }
  return write_compact_json(value);
}

std::string legacy_json_value_text(const std::optional<std::string>& text, std::string_view label,
                                   ImportWarnings& warnings, const JsonValue& fallback) {
  return write_compact_json(parse_legacy_json(text, label, warnings, fallback));
}

std::int64_t legacy_epoch_ms(std::int64_t value) {
  // Both bounds are exclusive. 1,700,000,000 becomes 1,700,000,000,000, while 1,700,000,000,000
  // stays as it is. The product stays below 10^14 in size, so it cannot overflow.
  return value > -kSecondsBound && value < kSecondsBound ? value * 1000 : value;
}

// `minimum` must not exceed `maximum`, as std::clamp requires. With the width limits used below, a
// missing value gives 1440, 800 gives 1200 and 5000 gives 4096, each with a warning.
std::int64_t clamp_window_dimension(std::optional<std::int64_t> value, std::int64_t fallback,
                                    std::int64_t minimum, std::int64_t maximum,
                                    std::string_view name, ImportWarnings& warnings) {
  if (!value) {
    warnings.push_back(fmt::format("legacy window-state {} was missing; using fallback value {}.",
                                   name, fallback));
    value = fallback;
  }
  // The fallback is clamped too, so a fallback outside the limits would add a second warning.
  const std::int64_t clamped = std::clamp(*value, minimum, maximum);
  warn_if_clamped(*value, clamped, name, warnings);
  return clamped;
}

// Unlike a size, a missing position has no substitute and stays absent without a warning. -20000
// becomes -16384 with one.
std::optional<std::int64_t> clamp_window_position(std::optional<std::int64_t> value,
                                                  std::string_view name, ImportWarnings& warnings) {
  if (!value) return std::nullopt;
  const std::int64_t clamped = std::clamp(*value, -kPositionBound, kPositionBound);
  warn_if_clamped(*value, clamped, name, warnings);
  return clamped;
}

// An unreadable file, malformed JSON or a value that is not an object fails the call. A member of
// the wrong type is treated as missing instead.
Result<std::string> normalize_legacy_window_state(const std::filesystem::path& staged_file,
                                                  ImportWarnings& warnings) {
  auto bytes = read_utf8_file(staged_file);
  if (!bytes) {
    return failure(fill_message(kReadWindowStateFailed,
                                {{"path", staged_file.string()}, {"cause", bytes.error()}}));
  }
  auto parsed = parse_json_text(*bytes);
  if (!parsed) {
    return failure(fill_message(kParseWindowStateFailed,
                                {{"path", staged_file.string()}, {"cause", parsed.error()}}));
  }
  if (!parsed->is_object()) {
    return failure(fill_message(kWindowStateNotObject, "path", staged_file.string()));
  }
  const std::int64_t width =
      clamp_window_dimension(integer_member(*parsed, "width"), 1440, 1200, 4096, "width", warnings);
  const std::int64_t height =
      clamp_window_dimension(integer_member(*parsed, "height"), 960, 760, 2160, "height", warnings);
  const auto x = clamp_window_position(integer_member(*parsed, "x"), "x", warnings);
  const auto y = clamp_window_position(integer_member(*parsed, "y"), "y", warnings);
  JsonWriter out(JsonForm::compact);
  {
    // The inner block ends the object writer's life before the text is taken from `out`.
    JsonObjectWriter object(out);
    object.member("height", height);
    object.member("width", width);
    object.member("x", x);
    object.member("y", y);
  }
  return std::move(out).take();
}

}  // namespace qv::importer
