// Lenient readers of model answers that should be JSON but come wrapped in a code fence or
// surrounded by prose. Pure functions of the text.
#pragma once

#include <string_view>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

// The text as is, then without its fences, then the span from the first "{" to the last "}".
Result<JsonValue> extract_json_object(std::string_view text);

// Only removes the fences; prose around the value is an error.
Result<JsonValue> parse_fenced_json(std::string_view text);

}  // namespace qv::ai
