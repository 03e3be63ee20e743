// The shortest decimal digits that read back as exactly the same double, and the two ways the
// host prints them: the writer's (1e+16) and the reader messages' (1e16).
#pragma once

#include <string>

namespace qv {

struct ShortestFloat {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros ("0" for zero)
  int point = 0;       // value = 0.DIGITS x 10^point
};

// For finite values only.
ShortestFloat shortest_float(double value);

// Plain notation for magnitudes in [1e-5, 1e16) with at least one fractional digit (24.0,
// 0.00015), otherwise d[.ddd]eN; zero is 0.0 or -0.0. `signed_exponent` writes "e+16" for
// positive exponents, otherwise "e16".
std::string format_shortest_float(double value, bool signed_exponent);

}  // namespace qv
