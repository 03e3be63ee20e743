/*
 * Looks the number up in the standard generic category, whose values are errno values.
 */
#include "support/os_error.h"

#include <system_error>

namespace qv {

std::string os_error_text(int error_number) {
  return std::generic_category().message(error_number);
}

}  // namespace qv
