// Free-text masking: at each position an identifier the program minted is copied whole, then a
// value the masker already holds is replaced (a value that came back restored, in a tool's
// result or failure, must not go out again in clear), then a JSON object written into the text
// is masked by its member names, then the detectors run. The scan is one pass over the text.
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pii/pii_embedded_json.h"
#include "pii/pii_masking.h"
#include "pii/pii_text_detectors.h"
#include "support/utf8.h"

namespace qv::pii {
namespace {

// The first bytes of the values a masker holds, kept up to date as it gains entries: most
// positions of a text start none of them and are passed at once.
struct HeldStarts {
  std::bitset<256> bytes;
  std::size_t entries = 0;

  bool may_start(const PiiMasker& masker, char c) {
    for (; entries < masker.entries.size(); ++entries) {
      const std::string& value = masker.entries[entries].value;
      if (!value.empty()) bytes.set(static_cast<unsigned char>(value[0]));
    }
    return bytes.test(static_cast<unsigned char>(c));
  }
};

// The number (0-based) of the longest held value that the text continues with at `p`.
std::optional<std::size_t> held_value_at(const PiiMasker& masker, std::string_view text,
                                         std::size_t p) {
  std::optional<std::size_t> longest;
  for (std::size_t index = 0; index < masker.entries.size(); ++index) {
    const std::string& value = masker.entries[index].value;
    if (value.empty() || value[0] != text[p] || !text.substr(p).starts_with(value)) continue;
    if (!longest || value.size() > masker.entries[*longest].value.size()) longest = index;
  }
  return longest;
}

std::size_t character_length(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  char32_t code_point = 0;
  const std::size_t length = support::decode_utf8_at(text, at, code_point);
  return length == 0 ? 1 : length;
}

}  // namespace

std::string mask_pii_in_text(PiiMasker& masker, std::string_view text) {
  if (!masker.enabled || text.empty()) return std::string(text);
  std::string masked;
  masked.reserve(text.size());
  std::size_t p = 0;
  std::size_t json_from = 0;
  HeldStarts held_starts;
  while (p < text.size()) {
    if (const std::size_t identifier_end = minted_identifier_end(text, p)) {
      masked.append(text.substr(p, identifier_end - p));
      p = identifier_end;
      continue;
    }
    const auto held =
        held_starts.may_start(masker, text[p]) ? held_value_at(masker, text, p) : std::nullopt;
    if (held) {
      const PiiEntry& entry = masker.entries[*held];
      masked += pii_placeholder_for(masker, entry.value, entry.kind);
      p += masker.entries[*held].value.size();
      continue;
    }
    if (text[p] == '{' && p >= json_from) {
      EmbeddedJsonAttempt attempt = mask_embedded_json_at(masker, text, p);
      json_from = attempt.read_to;
      if (attempt.found) {
        masked += attempt.found->masked;
        p = attempt.found->end;
        continue;
      }
    }
    if (const auto found = detect_pii_at(text, p)) {
      masked += pii_placeholder_for(masker, text.substr(p, found->end - p), found->kind);
      p = found->end;
      continue;
    }
    const std::size_t length = character_length(text, p);
    masked.append(text.substr(p, length));
    p += length;
  }
  return masked;
}

}  // namespace qv::pii
