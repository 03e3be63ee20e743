#include "desktop/desktop_shell.h"

int main() { return qv::platform::gtk::run_desktop_shell(); }
