// The personal values the workspace holds: the career profile's basic details and the personal
// information of every stored resume, read for the masker of every request. Reading is best
// effort: a workspace that cannot be read teaches nothing, and the request is still masked by
// its own texts.
#pragma once

#include "pii/pii_masking.h"

namespace qv::pii {

// Adds the profile's personal values and those of every stored resume's personal information
// (its members with a masking kind, and what the detectors find in the others) to the
// masker's table.
void learn_stored_pii(PiiMasker& masker);

}  // namespace qv::pii
