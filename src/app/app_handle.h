// AppHandle: what a command body gets besides its input: the shell it runs in. One lives for
// the whole run; bodies reach folders, windows and events through it.
#pragma once

#include "platform/shell.h"

namespace qv::app {

struct AppHandle {
  platform::Shell& shell;
};

}  // namespace qv::app
