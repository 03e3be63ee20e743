// Lenient reading of JSON text columns (`…_json`): a damaged column reads as its fallback
// instead of failing the whole row.
#pragma once

#include <string_view>

#include "support/json_value.h"

namespace qv {

// The stored text as one JSON value; when it is not one, the fallback text ("[]" for list
// columns, "{}" for object columns); when that is not one either, an empty object.
JsonValue parse_json_column(std::string_view stored, std::string_view fallback);

}  // namespace qv
