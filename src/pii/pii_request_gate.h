// The one way a request's messages are masked before they go to a model. The masker is first
// taught every personal value the workspace holds (whatever resume the request names, or none)
// and every value the request itself carries, wherever it sits in the messages; only then is
// any text masked. Taught values are replaced wherever they stand as a value, so a value that a
// chat's history or the user's words repeat is masked even when the resume that names it comes
// later in the request.
#pragma once

#include <string>
#include <vector>

#include "pii/pii_masking.h"
#include "support/json_value.h"

namespace qv::pii {

struct PiiRequestSources {
  // The messages carry a resume being imported: nothing of it is stored yet, so its own
  // labelled lines (a WeChat id, QQ number or address after its label) teach the masker.
  bool imported_resume = false;
};

// Teaches the masker, masks the "content" of every message in place and, when anything was
// replaced, adds the placeholder note to the system message.
void mask_request_messages(PiiMasker& masker, std::vector<JsonValue>& messages,
                           const PiiRequestSources& sources);

}  // namespace qv::pii
