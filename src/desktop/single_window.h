// One window on one workspace. The program that holds the workspace's window lock answers on
// the session bus under a name made from the workspace's path; a second start on the same
// workspace asks it to show its window there and ends.
#pragma once

#include <filesystem>

namespace qv::desktop {

class GtkShell;

// Answers the second starts' requests by showing and raising the shell's window, for the life
// of the process. Without a session bus nothing answers; the lock still stops a second window.
void answer_second_starts(GtkShell& shell, const std::filesystem::path& workspace_root);

// Asks the program running on the workspace to show its window; true when the request went out.
bool show_running_window(const std::filesystem::path& workspace_root);

}  // namespace qv::desktop
