// Runs the real qv-invoke program as a separate process against the current XDG_DATA_HOME, with
// its two streams kept apart, so a test sees what a start or a command does from the outside.
#pragma once

#include <string>
#include <vector>

#include "support/json_value.h"

namespace qv::test {

struct QvInvokeOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// `wrapper` is put before the program (for example a resource meter), unquoted.
QvInvokeOutcome run_qv_invoke(const std::vector<std::string>& arguments,
                              const std::string& wrapper = "");

// The answer of `qv-invoke COMMAND ARGUMENTS` parsed; fails the test when the run fails.
JsonValue invoke_ok(const std::string& command, const std::string& arguments);
// The failure line without its line feed; fails the test when the run succeeds.
std::string invoke_error(const std::string& command, const std::string& arguments);

}  // namespace qv::test
