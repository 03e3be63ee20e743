// Reading a placeholder behind its opening "[[PII:" one byte at a time: a kind made of letters
// and "_" (may be empty), ":" (may be left out only when the kind is empty), a decimal number,
// then "]" or "]]". Reading byte by byte lets a streamed answer resume where its last piece
// ended instead of reading the placeholder again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pii/pii_masking.h"

namespace qv::pii {

inline constexpr std::string_view kPlaceholderOpening = "[[PII:";

struct PlaceholderReader {
  enum class Phase { kind, number, digits, closing, finished, rejected };
  Phase phase = Phase::kind;
  bool kind_read = false;
  bool colon = false;
  bool overflow = false;
  std::uint64_t number = 0;
  int brackets = 0;
};

// How many bytes at the end of the text begin an opening (1 to 5), or 0: "[[" may be the start
// of a placeholder that the next piece of a streamed answer completes.
std::size_t partial_opening_length(std::string_view text);

// Offers the next byte; false when it is not part of the placeholder, which then is decided.
bool read_placeholder_byte(PlaceholderReader& reader, char c);

// The text ended before the placeholder was decided.
void end_placeholder_text(PlaceholderReader& reader);

inline bool placeholder_decided(const PlaceholderReader& reader) {
  return reader.phase == PlaceholderReader::Phase::finished ||
         reader.phase == PlaceholderReader::Phase::rejected;
}

// A kind, ":", digits and at least one "]": what a streamed answer waits for before it shows a
// placeholder.
inline bool placeholder_shape_complete(const PlaceholderReader& reader) {
  return reader.colon && reader.brackets > 0;
}

// The entry a decided placeholder stands for, or null when it stands for none (no number, a
// number out of range, or a missing closing in the strict form).
const PiiEntry* placeholder_entry(const PiiMasker& masker, const PlaceholderReader& reader,
                                  PiiRestore form);

}  // namespace qv::pii
