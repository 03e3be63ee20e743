#include "desktop/desktop_shell.h"

// Hands control to the desktop shell, whose result becomes the exit code.
int main() { return qv::desktop::run_desktop_shell(); }
