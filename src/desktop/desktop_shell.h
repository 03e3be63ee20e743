// run_desktop_shell: assembles the window, the set-up hook and the dispatcher and runs the
// program until it quits. Start-up failures end the process with status 101.
#pragma once

namespace qv::desktop {

int run_desktop_shell();

}  // namespace qv::desktop
