// Reply: how a call is answered. Whoever runs a call (the dispatcher, the shell's own facility
// commands) answers through it exactly once, except when the program restarts first; the caller
// that made it (the window bridge, qv-invoke, a test) decides what an answer becomes.
#pragma once

#include <functional>
#include <string>

#include "support/result.h"

namespace qv {

// Success carries compact JSON text; failure carries the message.
using Reply = std::function<void(Result<std::string>)>;

}  // namespace qv
