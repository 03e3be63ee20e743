// How much of a failure reason fits a fixed buffer without ending inside a character: the
// module hands its reason over in the caller's buffer, and a reason cut in the middle of a
// UTF-8 sequence would make the message that carries it invalid text.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv::pdf_reader {

// The length of the longest start of `text` that is at most `limit` bytes and does not end
// inside a UTF-8 sequence.
inline std::size_t whole_characters_within(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t kept = limit;
  // A continuation byte just past the cut means the cut is inside a character: back off to
  // that character's first byte.
  while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  return kept;
}

}  // namespace qv::pdf_reader
