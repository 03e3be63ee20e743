// Full Unicode lower-casing of UTF-8 text (the default, language-independent mapping with its
// one-to-many and context rules, so the Kelvin sign becomes k and a capital I with dot above
// becomes i followed by a combining dot), through ICU.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::support {

Result<std::string> lowercase_unicode(std::string_view text);

}  // namespace qv::support
