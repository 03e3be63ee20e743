/*
 * Reads the system clock and treats a time before 1970 as a failure, which the second function
 * turns into 0.
 */
#include "support/clock.h"

#include <chrono>
#include <string>

#include "support/system_messages.h"

namespace qv {

Result<std::int64_t> now_epoch_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // Checked before the cast, which truncates toward zero and would turn -0.4 ms into a
  // valid-looking 0.
  if (since_epoch.count() < 0) {
    return failure(std::string(kClockBeforeEpoch));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

std::uint64_t now_epoch_ms_or_zero() {
  const auto now = now_epoch_ms();
  return now && *now > 0 ? static_cast<std::uint64_t>(*now) : 0;
}

}  // namespace qv
