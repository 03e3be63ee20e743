// Close requests of the main window while the page holds them (an export between its save
// dialog and its written file): the request waits, the page is told so, and the program ends
// once the page releases its hold, or when the page that held it is gone. Every other close
// goes on to GTK as before, the tray's hiding included.
#pragma once

#include "desktop/gtk_shell.h"

namespace qv::desktop {

void install_held_close(GtkShell& shell, bool (*read_minimize_to_tray)());

}  // namespace qv::desktop
