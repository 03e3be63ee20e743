// The personal values the workspace holds: the career profile's basic details and the sections
// of stored resumes, read for the masker of one request. Reading is best effort: a workspace
// that cannot be read teaches nothing, and the request is still masked by its own texts.
#pragma once

#include <string>
#include <vector>

#include "pii/pii_masking.h"

namespace qv::pii {

// Adds the profile's personal values and those of each named resume (its personal information
// and contact members, and what the detectors find in its texts) to the masker's table.
void learn_stored_pii(PiiMasker& masker, const std::vector<std::string>& document_ids);

}  // namespace qv::pii
