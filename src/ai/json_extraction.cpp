/*
 * Both readers trim the text and work on views into it, so nothing is copied before parsing.
 * extract_json_object tries ever narrower parts of the text until one parses, while
 * parse_fenced_json makes a single attempt after removing fences.
 */
#include "ai/json_extraction.h"

#include <string>

#include "ai/ai_messages.h"
#include "support/json_reader.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kJsonFence = "```json";

std::string_view trimmed(std::string_view text) { return support::trim_unicode_whitespace(text); }

std::string_view without_fences(std::string_view s) {
  std::string_view f = s;
  // The longer fence is tested first, since "```json" also begins with "```" and would otherwise
  // leave "json" before the value.
  if (f.starts_with(kJsonFence)) {
    f = trimmed(f.substr(kJsonFence.size()));
  } else if (f.starts_with(kFence)) {
    f = trimmed(f.substr(kFence.size()));
  }
  if (f.ends_with(kFence)) f = trimmed(f.substr(0, f.size() - kFence.size()));
  return f;
}

}  // namespace

Result<JsonValue> extract_json_object(std::string_view text) {
  const std::string_view s = trimmed(text);
  if (Result<JsonValue> whole = parse_json_text(s)) return whole;
  if (Result<JsonValue> unfenced = parse_json_text(without_fences(s))) return unfenced;
  // Searches the trimmed text with its fences still on, as braces alone mark the span.
  const std::size_t open = s.find('{');
  if (open == std::string_view::npos) return failure(std::string(kNoJsonObjectMessage));
  const std::size_t close = s.rfind('}');
  // The order matters as well: in "} {" the last "}" lies before the first "{", and the length
  // below would wrap around.
  if (close == std::string_view::npos || close < open) {
    return failure(std::string(kNoClosingJsonObjectMessage));
  }
  // The closing brace is included: in `Sure: {"a":1}.` the braces are at 6 and 12, giving 7
  // characters.
  Result<JsonValue> span = parse_json_text(s.substr(open, close - open + 1));
  if (!span) {
    return failure(fill_message(kCompletionJsonUnreadableMessage, "cause", span.error()));
  }
  return span;
}

Result<JsonValue> parse_fenced_json(std::string_view text) {
  std::string_view s = trimmed(text);
  const std::string_view opening = s.starts_with(kJsonFence) ? kJsonFence
                                   : s.starts_with(kFence)   ? kFence
                                                             : std::string_view();
  // A closing fence is removed only if an opening one was found. Repeated fences go too, unlike in
  // without_fences, which takes off one at each end.
  if (!opening.empty()) {
    while (s.starts_with(opening)) s.remove_prefix(opening.size());
    while (s.ends_with(kFence)) s.remove_suffix(kFence.size());
    s = trimmed(s);
  }
  Result<JsonValue> value = parse_json_text(s);
  if (!value) return failure(fill_message(kJsonUnreadableMessage, "cause", value.error()));
  return value;
}

}  // namespace qv::ai
