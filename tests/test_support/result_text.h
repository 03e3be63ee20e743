// What a test compares a Result with: its error message, or "success".
#pragma once

#include <string>

#include "support/result.h"

namespace qv::test {

template <typename T>
std::string error_of(const Result<T>& result) {
  return result ? "success" : result.error();
}

}  // namespace qv::test
