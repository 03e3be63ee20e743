/*
 * Words the one failure that both PathText readers share.
 */
#include "support/records/path_text.h"

namespace qv {

std::string nul_in_path_message() {
  return invalid_value_message("a path with a NUL character", "a path without one");
}

}  // namespace qv
