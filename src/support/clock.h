// The wall clock in whole milliseconds since the Unix epoch, the unit of every stored time.
#pragma once

#include <cstdint>

#include "support/result.h"

namespace qv {

// Truncates to the millisecond. Fails with "clock drift detected: …" when the system clock
// reads a time before 1970.
Result<std::int64_t> now_epoch_ms();
// The same for records that keep 0 as "time unknown": 0 when the clock reads 1970 or before.
std::uint64_t now_epoch_ms_or_zero();

}  // namespace qv
