// Free-text masking: at each position an identifier the program minted is copied whole, then a
// value the masker already holds is replaced where it stands as a value (a value that came back
// restored, in a tool's result or failure, must not go out again in clear), then a JSON object
// written into the text is masked by its member names, then a number behind an identity
// document's label, then the detectors run. The scan is one pass over the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pii/pii_embedded_json.h"
#include "pii/pii_held_values.h"
#include "pii/pii_identity_labels.h"
#include "pii/pii_masking.h"
#include "pii/pii_text_detectors.h"
#include "support/utf8.h"

namespace qv::pii {
namespace {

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
  // The whole objects inside the last object that turned out not to be whole itself.
  std::vector<std::size_t> inner_objects;
  std::size_t next_inner = 0;
  HeldValueIndex held_values;
  while (p < text.size()) {
    if (const std::size_t identifier_end = minted_identifier_end(text, p)) {
      masked.append(text.substr(p, identifier_end - p));
      p = identifier_end;
      continue;
    }
    if (const auto held = held_value_at(masker, held_values, text, p)) {
      // Written otherwise than it was learnt (another case, a wrapped line), the occurrence gets
      // a placeholder of its own, so that restoring gives back these very bytes.
      const std::string kind = masker.entries[held->entry].kind;
      masked += pii_placeholder_for(masker, text.substr(p, held->end - p), kind);
      p = held->end;
      continue;
    }
    while (next_inner < inner_objects.size() && inner_objects[next_inner] < p) ++next_inner;
    const bool inner = next_inner < inner_objects.size() && inner_objects[next_inner] == p;
    if (text[p] == '{' && (p >= json_from || inner)) {
      EmbeddedJsonAttempt attempt = mask_embedded_json_at(masker, text, p);
      if (p >= json_from) {
        json_from = attempt.read_to;
        inner_objects = std::move(attempt.whole_objects_inside);
        next_inner = 0;
      }
      if (attempt.found) {
        masked += attempt.found->masked;
        p = attempt.found->end;
        continue;
      }
    }
    if (const auto identity = labelled_identity_at(text, p)) {
      masked.append(text.substr(p, identity->begin - p));
      masked += pii_placeholder_for(
          masker, text.substr(identity->begin, identity->end - identity->begin), "id");
      p = identity->end;
      continue;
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
