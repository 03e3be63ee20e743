// Resume contexts and career profiles reach the model as JSON written into the prompt text.
// Scanned as free text, their messenger ids and addresses would go out as they are: only their
// member names say what they are. So a JSON object inside a text is masked by its member names
// as a JSON value would be, and everything else in it is kept byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pii/pii_masking.h"

namespace qv::pii {

struct EmbeddedJson {
  // The masked text of the object, and where it ends in the scanned text.
  std::string masked;
  std::size_t end = 0;
};

struct EmbeddedJsonAttempt {
  std::optional<EmbeddedJson> found;
  // How far the scan read before it found that no JSON object starts here; no object is
  // looked for again before this point, which keeps the scan of a text one pass.
  std::size_t read_to = 0;
  // When none does: where the whole objects inside what was read start, outermost only and in
  // order. A resume context cut at its length limit is no longer JSON, but its sections before
  // the cut still are, and they are masked by their member names as before.
  std::vector<std::size_t> whole_objects_inside;
};

// The JSON object that starts at text[p] ("{"), masked.
EmbeddedJsonAttempt mask_embedded_json_at(PiiMasker& masker, std::string_view text, std::size_t p);

}  // namespace qv::pii
