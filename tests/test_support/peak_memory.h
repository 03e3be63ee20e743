// The peak memory of a qv-invoke run, as GNU time reports it: run the command with
// kPeakMemoryWrapper and hold the bound with expect_peak_memory_below. Under the sanitizers the
// figure is the sanitizer's more than the program's (its quarantine keeps freed blocks up to
// 256 MB and its shadow memory adds an eighth), so only the plain build holds the bound; the
// sanitizer run still checks that the figure was reported.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

inline constexpr const char* kPeakMemoryWrapper = "/usr/bin/time -f 'peak-kib %M'";

inline void expect_peak_memory_below(const std::string& err, long limit_kib) {
  const auto at = err.rfind("peak-kib ");
  ASSERT_NE(at, std::string::npos) << err;
#ifdef __SANITIZE_ADDRESS__
  (void)limit_kib;
#else
  EXPECT_LT(std::stol(err.substr(at + 9)), limit_kib) << err;
#endif
}

}  // namespace qv::test
