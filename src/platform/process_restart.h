// Restarting the program in place: the same process re-executes its own executable, so
// whoever started it keeps waiting on the same process. The helper processes the old image
// started (the web view's) die when their connections close at exec, but they stay our
// children; their ids travel to the new image, which reaps exactly those.
#pragma once

#include <string>

#include "support/result.h"

namespace qv::platform {

// Replaces the process image with a fresh start of the program; returns only on failure.
Status reexecute_self();

// In the new image: waits, on a detached thread, for the children the old image left behind.
void reap_children_of_previous_image();

}  // namespace qv::platform
