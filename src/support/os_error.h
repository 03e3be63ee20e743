// The text of an operating-system error number (errno), as the C library words it.
#pragma once

#include <string>

namespace qv {

std::string os_error_text(int error_number);

}  // namespace qv
