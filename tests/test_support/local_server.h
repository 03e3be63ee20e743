// Pieces shared by the tests' real servers (Apache, nginx) that run from a private
// configuration on 127.0.0.1: a free port, and waiting for and stopping a daemon by its pid file.
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

// A port nothing listens on at the moment of asking; 0 when none could be had.
int free_loopback_port();

// The pid file's text once the daemon has written it (it does so once it listens), or empty
// after five seconds.
std::string wait_for_pid_file(const std::filesystem::path& pid_file);

// SIGTERM to the pid the file names, then waits until that process is gone.
void stop_by_pid_file(const std::filesystem::path& pid_file);

}  // namespace qv::test
