// A relay may cut a text anywhere between two events: inside a character's UTF-8 bytes, or
// between the two UTF-16 halves of an escaped character ("\ud83d" in one event, "\ude80" in
// the next). Each event then holds bytes that are no text on their own. Reading a payload keeps
// such bytes and halves (in code points of the top of plane 16 that stand for them), so the
// reader can join the pieces first and decode the whole once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

// The payload as JSON; the stray bytes and unpaired halves inside its strings are kept.
Result<JsonValue> parse_relay_payload(std::string_view data);

// The bytes a string of a payload stands for: stray bytes as they came, unpaired halves in
// their three-byte form. Neither is valid UTF-8 until joined.
std::string relay_piece_bytes(std::string_view piece);

// The text pieces of one answer, joined as they arrive: what completes a cut character waits
// in `held` for the next piece.
struct RelayTextJoin {
  std::string held;
};

// The text the piece completes. A byte that never belongs to a character shows as U+FFFD.
std::string join_relay_text(RelayTextJoin& join, std::string_view piece);

// Assembled bytes (from `relay_piece_bytes`) as text, or nothing when they are no valid UTF-8
// even with their halves paired.
std::optional<std::string> decode_assembled_text(std::string_view bytes);

}  // namespace qv::ai
