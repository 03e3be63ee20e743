// Pieces shared by the tests' real servers (Apache, nginx) that run from a private
// configuration on 127.0.0.1: a free port, and waiting for and stopping a daemon by its pid file.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace qv::test {

// A new folder under the temporary folder ("NAME-XXXXXX") that the server's workers, which run
// as www-data, can reach; in it the `writable` sub-folders, open to all, and an htpasswd file
// with the one user. On failure the folder may be empty and `failure` says why.
std::filesystem::path make_server_folder(const std::string& name,
                                         std::initializer_list<const char*> writable,
                                         const std::string& user, const std::string& password,
                                         std::string& failure);

// A port nothing listens on at the moment of asking; 0 when none could be had.
int free_loopback_port();

// The pid file's text once the daemon has written it (it does so once it listens), or empty
// after five seconds.
std::string wait_for_pid_file(const std::filesystem::path& pid_file);

// SIGTERM to the pid the file names, then waits until that process is gone.
void stop_by_pid_file(const std::filesystem::path& pid_file);

}  // namespace qv::test
