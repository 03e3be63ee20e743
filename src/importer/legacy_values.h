// The predecessor kept its values loosely: texts that may be blank, JSON texts that may be
// malformed or of the wrong kind, times in seconds or milliseconds, a window state whose sizes
// may be missing or out of range. These operations repair what they are given and say every
// repair as a warning line; only the window state can fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::importer {

using ImportWarnings = std::vector<std::string>;

// Trimmed of Unicode white space; blank is absent.
std::optional<std::string> normalize_optional_text(const std::optional<std::string>& text);
std::string text_or_default(const std::optional<std::string>& text, std::string_view fallback);

// Absent (NULL) gives the fallback silently; text that does not parse gives it with a warning.
JsonValue parse_legacy_json(const std::optional<std::string>& text, std::string_view label,
                            ImportWarnings& warnings, const JsonValue& fallback);
// Compact, members sorted at every depth; anything but an object becomes "{}" with a warning.
std::string legacy_json_object_text(const std::optional<std::string>& text, std::string_view label,
                                    ImportWarnings& warnings);
// Compact, members sorted at every depth; any JSON value is kept.
std::string legacy_json_value_text(const std::optional<std::string>& text, std::string_view label,
                                   ImportWarnings& warnings, const JsonValue& fallback);

// Values within ±100,000,000,000 are seconds; anything else is already milliseconds.
std::int64_t legacy_epoch_ms(std::int64_t value);

std::int64_t clamp_window_dimension(std::optional<std::int64_t> value, std::int64_t fallback,
                                    std::int64_t minimum, std::int64_t maximum,
                                    std::string_view name, ImportWarnings& warnings);
std::optional<std::int64_t> clamp_window_position(std::optional<std::int64_t> value,
                                                  std::string_view name, ImportWarnings& warnings);

// The staged window-state file as the workspace stores it: {"height","width","x","y"}.
Result<std::string> normalize_legacy_window_state(const std::filesystem::path& staged_file,
                                                  ImportWarnings& warnings);

}  // namespace qv::importer
