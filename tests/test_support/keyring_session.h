// Running tests against a real gnome-keyring Secret Service: a test re-runs itself inside a
// dbus-run-session of its own with an unlocked keyring daemon, so it neither needs nor touches
// the desktop's keyrings. Another workspace gets a keyring of its own by running its commands
// in a further session with its own HOME.
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

struct ProcessOutcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

ProcessOutcome run_shell(const std::string& command);

// True inside the session that run_current_test_in_keyring_session starts.
bool in_keyring_session();

// Runs the current test again in a keyring session of its own and expects it to pass there;
// the lines it prints for its reader ("[name] …") are printed again outside.
void run_current_test_in_keyring_session();

// Runs a shell command in a new keyring session with HOME and XDG_DATA_HOME under `home`; the
// keyring lives in that home, so it persists from one call to the next.
ProcessOutcome run_in_own_keyring(const std::filesystem::path& home, const std::string& command);

// The command line of qv-invoke with its arguments quoted for the shell.
std::string qv_invoke(const std::string& command, const std::string& json);

}  // namespace qv::test
