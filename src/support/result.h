// Result<T>: a value or one human-readable failure message. Every fallible operation in the
// host returns one; nothing is thrown across module boundaries.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace qv {

template <typename T>
using Result = std::expected<T, std::string>;

using Status = Result<void>;

inline std::unexpected<std::string> failure(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace qv

// Propagates a failure to the caller and otherwise yields the value, so the happy path reads
// straight down: `auto rows = QV_TRY(read_rows(db));`. Use it as a statement of its own or an
// assignment, never inside a braced initializer: g++ skips destroying the members already built
// when a statement expression returns from there, and they leak.
#define QV_TRY(expression)                                   \
  ({                                                         \
    auto qv_try_result_ = (expression);                      \
    if (!qv_try_result_) {                                   \
      return ::qv::failure(std::move(qv_try_result_).error()); \
    }                                                        \
    std::move(qv_try_result_).value();                       \
  })

#define QV_TRY_STATUS(expression)                            \
  do {                                                       \
    auto qv_try_result_ = (expression);                      \
    if (!qv_try_result_) {                                   \
      return ::qv::failure(std::move(qv_try_result_).error()); \
    }                                                        \
  } while (false)
