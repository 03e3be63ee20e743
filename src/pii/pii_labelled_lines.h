// Messenger ids, addresses and personal links that a resume's text writes after their label
// ("微信：zw_88", "QQ 123456789", "Address: 1 Market St", "Website: zhangwei.dev"): in free
// text only the label says what they are.
#pragma once

#include <string_view>

#include "pii/pii_masking.h"

namespace qv::pii {

// Adds the value behind every label in `text` to the masker's table.
void learn_labelled_pii(PiiMasker& masker, std::string_view text);

}  // namespace qv::pii
