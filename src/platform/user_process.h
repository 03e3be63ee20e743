// Starting another program for the user: a handler for a link or file, an installer. This
// process keeps its new files private with a creation mask of its own; a program started for
// the user must not inherit it (a browser opened by a link would save every download private),
// so the child takes back the mask the user started this program with before it becomes the
// other program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/result.h"

namespace qv::platform {

struct UserProcess {
  // A path, or with `search_path` a name looked up on PATH.
  std::string program;
  std::vector<std::string> arguments;
  bool search_path = false;
  // A session of its own (it outlives this program) rather than only a process group of its own.
  bool new_session = false;
};

// Starts the program and answers its process id once it runs, or the reason it could not be
// started (not found, not a program the system can load); nothing ever runs it through a shell.
Result<pid_t> start_user_process(const UserProcess& process);

}  // namespace qv::platform
